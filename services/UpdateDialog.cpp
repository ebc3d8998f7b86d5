// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/UpdateDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include "platform/MessageBoxes.h"
#include "services/ShellOpen.h"
#include "services/TFormHelper.h"
#include "services/Translation.h"
#include "services/UpdateAnswer.h"
#include "services/UpdateText.h"

namespace dravemo {

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

// A label that reports a left click, for the note line. Its hint is the server's text: the
// tool tip shows it as plain text, where Qt would otherwise guess markup from its look.
class ClickLabel : public QLabel {
public:
    ClickLabel(QWidget* parent, std::function<void(QWidget*)> onClick)
        : QLabel(parent), FOnClick(std::move(onClick)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FOnClick(this);
        QLabel::mouseReleaseEvent(event);
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QLabel::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(toolTip()), this);
        }
        return true;
    }

private:
    std::function<void(QWidget*)> FOnClick;
};

// A message dialog with the warning icon, the text and the Yes and No buttons.
void BuildMessage(QDialog& dialog, const QString& text) {
    auto* layout = new QGridLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* icon = new QLabel(&dialog);
    const int side = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side));
    icon->setAlignment(Qt::AlignTop);
    auto* message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("Message"));
    // The texts separate paragraphs with carriage returns, which a label does not break at.
    message->setText(QString(text).replace(u'\r', u'\n'));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(360);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* yes = buttons->addButton(UpdateText(utYes), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(UpdateText(utNo), QDialogButtonBox::NoRole);
    yes->setObjectName(QStringLiteral("BtnYes"));
    no->setObjectName(QStringLiteral("BtnNo"));
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kYes); });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kNo); });
    layout->addWidget(icon, 0, 0);
    layout->addWidget(message, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

// An offered address was not opened because it is no web address: the user is told.
void TellNotWebAddress(const TUpdateDialogContext& context) {
    if (context.Boxes == nullptr) return;
    context.Boxes->Show(
        context.Title ? context.Title() : QString(),
        TranslateText(QStringLiteral("서비스가 웹 주소가 아닌 주소를 보내와서 열지 않았습니다.")),
        mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
}

}  // namespace

bool UpdateDialog(const QString& response, const TUpdateDialogContext& context) {
    const TUpdateAnswer answer = TUpdateAnswer::Parse(response);
    const bool onTop = answer.Flag.contains(QStringLiteral("stayontop"));
    // On top after a hidden start: no owner, so the dialog has a taskbar entry of its own.
    const bool ownTaskbarEntry =
        onTop && context.OwnerHiddenSinceStart && context.OwnerHiddenSinceStart();
    QDialog dialog(ownTaskbarEntry ? nullptr : context.Owner);
    dialog.setObjectName(QStringLiteral("UpdateDialog"));
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (onTop) flags |= Qt::WindowStaysOnTopHint;
    dialog.setWindowFlags(flags);
    if (ownTaskbarEntry)
        dialog.setWindowIcon(context.Icon.isNull() ? QApplication::windowIcon() : context.Icon);
    if (context.Title) dialog.setWindowTitle(context.Title());
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, Qt::white);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    BuildMessage(dialog, UpdateText(utMessage));

    QCheckBox* check = nullptr;
    if (!answer.Style.isEmpty()) {
        // Extra room below the buttons for a separator line and one control under it. Design
        // lengths are Qt's logical pixels, which scale with the screen by themselves.
        const int extra = 40 - context.LayoutOffset;
        QMargins margins = dialog.layout()->contentsMargins();
        margins.setBottom(margins.bottom() + extra);
        dialog.layout()->setContentsMargins(margins);
        dialog.adjustSize();
        const int width = dialog.width();
        const int height = dialog.height();
        auto* separator = new QFrame(&dialog);
        separator->setObjectName(QStringLiteral("Separator"));
        separator->setGeometry(0, height - extra, width, 1);
        separator->setAutoFillBackground(true);
        QPalette grey = separator->palette();
        grey.setColor(QPalette::Window, QColor(204, 204, 204));
        separator->setPalette(grey);
        const int controlTop = height - (30 - context.LayoutOffset);
        if (answer.Style == QLatin1String("hold")) {
            check = new QCheckBox(answer.Text, &dialog);
            check->setObjectName(QStringLiteral("CheckHold"));
            check->setGeometry(10, controlTop, width, check->sizeHint().height());
        } else if (answer.Style == QLatin1String("note")) {
            auto* label = new ClickLabel(&dialog, [&context](QWidget* sender) {
                if (!TFormHelper::OpenURL(context.Shell, sender)) TellNotWebAddress(context);
            });
            label->setObjectName(QStringLiteral("LabelNote"));
            // The server's text is shown as text, never as markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(answer.Text);
            QPalette blue = label->palette();
            blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
            label->setPalette(blue);
            QFont font = label->font();
            font.setUnderline(true);
            label->setFont(font);
            label->setCursor(Qt::PointingHandCursor);
            label->setToolTip(answer.Url);
            label->adjustSize();
            label->move(10, controlTop);
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog.adjustSize();
        const QRect area = screen->geometry();
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    const bool accepted = dialog.exec() == kYes;
    if (check != nullptr && check->isChecked() && context.SendHold) context.SendHold();
    return accepted;
}

bool OpenOfferedAddress(const TUpdateDialogContext& context, const QString& address) {
    if (ShellOpenWeb(context.Shell, address)) return true;
    TellNotWebAddress(context);
    return false;
}

}  // namespace dravemo
