// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// The TXT target's work on one capture: the x3 enlargement, then recognition through TRtOcr
// (worker thread, result on the main thread), against the `tesseract` command line on the same
// enlarged picture in the same run, with its default threads and with one thread. Prints
// medians and ratios; no thresholds.
//
//   ocr_bench <capture.png> [rounds]
//   OCR_BENCH_TEXTS=<folder>: also writes both texts there (trtocr.txt, cli.txt)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "output/BitmapEnlarge.h"
#include "output/BitmapImage.h"
#include "output/TRtOcr.h"
#include "platform/linux/TesseractTextRecognizer.h"

using namespace dravemo;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The words of a text, for comparing what both read.
QStringList Words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// One run of the command line; its time in ms and the text it printed.
std::pair<double, QString> RunCommandLine(const QString& picture, bool oneThread) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (oneThread) {
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    } else {
        env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    }
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("tesseract"),
                  {picture, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng")});
    process.waitForFinished(-1);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "tesseract failed: %s\n", process.readAllStandardError().constData());
        std::exit(1);
    }
    return {ms, QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ocr_bench <capture.png> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QImage source =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    TBitmap capture(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(capture.ScanLine(y), source.constScanLine(y), size_t(source.width()) * 4);
    }

    std::vector<double> enlargeMs;
    TBitmap enlarged;
    for (int i = 0; i < rounds; ++i) {
        enlarged = capture;
        QElapsedTimer clock;
        clock.start();
        EnlargeThreeTimes(enlarged);
        enlargeMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("enlarged.png"));
    BitmapToQImage(enlarged).save(picture);

    TesseractTextRecognizer engine(TesseractTextRecognizer::DefaultDataFolder(), {"en"});
    TRtOcr ocr(engine);
    std::optional<TLanguage> english;
    for (const TLanguage& language : ocr.AvailableLanguages()) {
        if (language.LanguageTag == u"en") english = language;
    }
    if (!english) {
        std::fprintf(stderr, "no English language data\n");
        return 1;
    }
    ocr.SetPicture(enlarged);
    std::optional<TResult> result;
    ocr.OnCompleted = [&](TRtOcr&, const TResult& r, void*) { result = r; };

    std::vector<double> ours, cli, cliOne;
    QString ourText, cliText;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        ocr.Recognize(*english, nullptr, 0, 0, 0, 0);
        while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ours.push_back(clock.nsecsElapsed() / 1e6);
        if (result->Status != stCompleted) {
            std::fprintf(stderr, "recognition failed\n");
            return 1;
        }
        QStringList lines;
        for (const TLine& line : result->Lines) lines << line.Text;
        ourText = lines.join(u'\n');
        result.reset();
        auto [ms, text] = RunCommandLine(picture, false);
        cli.push_back(ms);
        cliText = text;
        cliOne.push_back(RunCommandLine(picture, true).first);
    }

    const QStringList ourWords = Words(ourText), cliWords = Words(cliText);
    // Words both read, counted with repetition: the two order text columns differently.
    QStringList a = ourWords, b = cliWords;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    QStringList common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    if (!qEnvironmentVariableIsEmpty("OCR_BENCH_TEXTS")) {
        const QByteArray folder = qgetenv("OCR_BENCH_TEXTS");
        QFile ourFile(QString::fromLocal8Bit(folder + "/trtocr.txt"));
        QFile cliFile(QString::fromLocal8Bit(folder + "/cli.txt"));
        if (ourFile.open(QIODevice::WriteOnly)) ourFile.write(ourText.toUtf8());
        if (cliFile.open(QIODevice::WriteOnly)) cliFile.write(cliText.toUtf8());
    }
    std::printf("capture %dx%d, enlarged %dx%d, %d rounds\n", capture.Width(), capture.Height(),
                enlarged.Width(), enlarged.Height(), rounds);
    std::printf("x3 enlargement:                 %8.1f ms (median)\n", Median(enlargeMs));
    std::printf("TRtOcr, first (loads the data): %8.1f ms\n", ours.front());
    std::printf("TRtOcr, median:                 %8.1f ms\n", Median(ours));
    std::printf("tesseract CLI, default threads: %8.1f ms (median)\n", Median(cli));
    std::printf("tesseract CLI, OMP_THREAD_LIMIT=1: %5.1f ms (median)\n", Median(cliOne));
    std::printf("ratio TRtOcr / CLI default:     %8.2f (first %.2f)\n", Median(ours) / Median(cli),
                ours.front() / Median(cli));
    std::printf("ratio TRtOcr / CLI one thread:  %8.2f (first %.2f)\n",
                Median(ours) / Median(cliOne), ours.front() / Median(cliOne));
    std::printf("words read: TRtOcr %lld, CLI %lld, both %lld\n",
                static_cast<long long>(ourWords.size()), static_cast<long long>(cliWords.size()),
                static_cast<long long>(common.size()));
    return 0;
}
