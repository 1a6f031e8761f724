/*
 * Builds the error box in code and runs it modally. The constructor lays out the texts and a
 * hidden report field, which the details button shows and hides; OK and a timer both end the box
 * through accept, so it closes even when nobody answers.
 */
#include "framework/dialogs/exceptionreportbox.h"

#include "framework/core/crashhandler.h"
#include "framework/widgets/modalrunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Qt's message box names its details button itself ("Show Details..."), and changes the name
// when pressed; the report's button keeps the one text the users know.
const QString DetailsCaption = QStringLiteral("Zobacz szczegóły raportu o błędach");
} // namespace

ExceptionReportBox::ExceptionReportBox(const QString &report, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExceptionReportBox"));
    setWindowTitle(CrashDialogTexts::caption());
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto *message = new QLabel(CrashDialogTexts::message(), this);
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    // The description marks its line breaks with carriage returns, which become line feeds for the
    // label.
    auto *description =
        new QLabel(QString(CrashDialogTexts::description()).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    description->setObjectName(QStringLiteral("Description"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);

    m_detailsButton = new QPushButton(DetailsCaption, this);
    m_detailsButton->setObjectName(QStringLiteral("DetailsButton"));
    m_detailsButton->setCheckable(true);
    // Without this, Enter would toggle the report while this button has the focus; now it goes on
    // to the default OK button.
    m_detailsButton->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);

    m_details = new QPlainTextEdit(CrashDialogTexts::errorCaption() + QStringLiteral("\n\n") + report, this);
    m_details->setObjectName(QStringLiteral("Details"));
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setMinimumHeight(200);
    m_details->hide();

    auto *texts = new QVBoxLayout;
    texts->addWidget(message);
    texts->addWidget(description);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_detailsButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_details, 1);
    // The dialog's size limits follow the layout, so showing the report raises the minimum height
    // and the window grows to fit the field's 200 pixels.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_detailsButton, &QPushButton::toggled, m_details, &QWidget::setVisible);
    // The time runs from construction and is not extended while the report is being read. With the
    // box as context, the shot is dropped if the box is destroyed earlier.
    QTimer::singleShot(CrashDialogTexts::closeAfterMs, this, &QDialog::accept);
}

// Returns when OK is pressed or the time has run out; the box has no parent window.
void showExceptionReportBox(const QString &report)
{
    ExceptionReportBox box(report);
    fw::runModal(box);
}
