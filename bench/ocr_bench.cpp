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
#include <sys/resource.h>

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
#include "platform/tesseract/TesseractTextRecognizer.h"

using namespace dravemo;

namespace {

// CPU time (user and system) in ms of this process or of its waited-for children: less
// disturbed than wall time by other work on the machine.
double CpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The words of a text, for comparing what both read.
QStringList Words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

struct Run {
    double WallMs;
    double CpuMs;
    QString Text;
};

// One run of the command line: its wall and CPU time and the text it printed.
Run RunCommandLine(const QString& picture, bool oneThread) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (oneThread) {
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    } else {
        env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    }
    process.setProcessEnvironment(env);
    const double cpu = CpuMs(RUSAGE_CHILDREN);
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
    return {ms, CpuMs(RUSAGE_CHILDREN) - cpu, QString::fromUtf8(process.readAllStandardOutput())};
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
    // PPM carries no resolution: the command line estimates it from the text, as TRtOcr does.
    const QString picture = dir.filePath(QStringLiteral("enlarged.ppm"));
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

    std::vector<double> ours, cli, cliOne, oursCpu, cliCpu, cliOneCpu;
    QString ourText, cliText;
    for (int i = 0; i < rounds; ++i) {
        const double cpu = CpuMs(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        ocr.Recognize(*english, nullptr, 0, 0, 0, 0);
        while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ours.push_back(clock.nsecsElapsed() / 1e6);
        oursCpu.push_back(CpuMs(RUSAGE_SELF) - cpu);
        if (result->Status != stCompleted) {
            std::fprintf(stderr, "recognition failed\n");
            return 1;
        }
        QStringList lines;
        for (const TLine& line : result->Lines) lines << line.Text;
        ourText = lines.join(u'\n');
        result.reset();
        const Run defaultThreads = RunCommandLine(picture, false);
        cli.push_back(defaultThreads.WallMs);
        cliCpu.push_back(defaultThreads.CpuMs);
        cliText = defaultThreads.Text;
        const Run oneThread = RunCommandLine(picture, true);
        cliOne.push_back(oneThread.WallMs);
        cliOneCpu.push_back(oneThread.CpuMs);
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
    std::printf("x3 enlargement: %.1f ms (median)\n", Median(enlargeMs));
    std::printf("%-36s %10s %10s\n", "recognition of the enlarged picture", "wall ms", "CPU ms");
    std::printf("%-36s %10.1f %10.1f\n", "TRtOcr, first (loads the data)", ours.front(),
                oursCpu.front());
    std::printf("%-36s %10.1f %10.1f\n", "TRtOcr, median", Median(ours), Median(oursCpu));
    std::printf("%-36s %10.1f %10.1f\n", "tesseract CLI, default threads", Median(cli),
                Median(cliCpu));
    std::printf("%-36s %10.1f %10.1f\n", "tesseract CLI, OMP_THREAD_LIMIT=1", Median(cliOne),
                Median(cliOneCpu));
    std::printf("%-36s %10.2f %10.2f\n", "ratio TRtOcr / CLI default", Median(ours) / Median(cli),
                Median(oursCpu) / Median(cliCpu));
    std::printf("%-36s %10.2f %10.2f\n", "ratio TRtOcr / CLI one thread",
                Median(ours) / Median(cliOne), Median(oursCpu) / Median(cliOneCpu));
    std::printf("words read: TRtOcr %lld, CLI %lld, both %lld\n",
                static_cast<long long>(ourWords.size()), static_cast<long long>(cliWords.size()),
                static_cast<long long>(common.size()));
    return 0;
}
