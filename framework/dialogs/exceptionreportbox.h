// The box shown after an exception left an event handler: the message, the report behind a
// details button, on top of other windows and closing itself so an unattended station goes on.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class ExceptionReportBox : public QDialog
{
    Q_OBJECT

public:
    explicit ExceptionReportBox(const QString &report, QWidget *parent = nullptr);

    QPushButton *detailsButton() const { return m_detailsButton; }
    QPlainTextEdit *details() const { return m_details; }

private:
    QPushButton *m_detailsButton;
    QPlainTextEdit *m_details;
};

// Shows the box modally; the crash handler's presenter in the program.
void showExceptionReportBox(const QString &report);
