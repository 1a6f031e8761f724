// The print dialog in Polish: every text it shows, the box for a page list it cannot read and
// the printer properties it opens, once the program has installed Qt's Polish texts.
#include "framework/widgets/printdialog.h"

#include "framework/helpers/qttranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One shown text: which widget, which of its texts, and the text.
struct PrintDialogText
{
    QString where;
    QString text;
};

// Every text a user can read in the widgets under root: labels, buttons, group and tab titles,
// list items, placeholders, tool tips and window titles, in a fixed order. Printer names are no
// text of the dialog's own.
QList<PrintDialogText> shownTexts(QWidget &root)
{
    const QStringList printerNames = QPrinterInfo::availablePrinterNames();
    QList<PrintDialogText> texts;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *w : widgets) {
        const QString name = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        auto add = [&](const char *kind, const QString &text) {
            // Texts without a letter ("...") read the same in every language.
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
                texts.append({name + u' ' + QLatin1String(kind), text});
        };
        add("tool tip", w->toolTip());
        add("title", w->windowTitle());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add("text", button->text());
        if (auto *label = qobject_cast<QLabel *>(w))
            add("text", label->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add("title", group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add("placeholder", edit->placeholderText());
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add("tab", tabs->tabText(i));
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                if (!printerNames.contains(combo->itemText(i)))
                    add("item", combo->itemText(i));
            }
        }
    }
    return texts;
}

// A print dialog as the user first sees it, on the file printer (what a station without a
// printer shows, and the same on every machine).
QList<PrintDialogText> printDialogTexts()
{
    QPrinter printer;
    fw::PrintDialog dialog(&printer);
    dialog.show();
    if (auto *printers = dialog.findChild<QComboBox *>(u"printers"_s))
        printers->setCurrentIndex(printers->count() - 1);
    return shownTexts(dialog);
}

// Runs act, which opens a modal window of Qt's own (past the modal runner), and hands that window
// to look before closing it. False when no window opened.
bool inModalOpenedBy(const std::function<void()> &act, const std::function<void(QWidget &)> &look)
{
    bool opened = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        opened = true;
        look(*modal);
        modal->close();
    });
    act();
    return opened;
}

class PrintDialogInPolish : public ::testing::Test
{
protected:
    // The catalogue lives on the application; the other cases of this binary run in English.
    void TearDown() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }
};

TEST_F(PrintDialogInPolish, EveryTextTheDialogShowsIsTranslated)
{
    const QList<PrintDialogText> english = printDialogTexts();
    ASSERT_TRUE(QtTranslation::installPolish());
    const QList<PrintDialogText> polish = printDialogTexts();
    ASSERT_EQ(english.size(), polish.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        ASSERT_EQ(english[i].where, polish[i].where);
        EXPECT_NE(polish[i].text, english[i].text) << "still English: " << english[i].where.toStdString();
    }

    // The texts the user asked about by name, as Polish reads them.
    QPrinter printer;
    fw::PrintDialog dialog(&printer);
    const std::pair<const char *, QString> named[] = {
        {"pagesRadioButton", u"Strony"_s},
        {"noDuplex", u"Wyłączone"_s},
    };
    for (const auto &[name, text] : named) {
        auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), text) << name;
    }
}

TEST_F(PrintDialogInPolish, APageListItCannotReadIsRefusedInPolish)
{
    ASSERT_TRUE(QtTranslation::installPolish());
    QPrinter printer;
    fw::PrintDialog dialog(&printer);
    dialog.show();
    auto *pages = dialog.findChild<QRadioButton *>(u"pagesRadioButton"_s);
    auto *list = dialog.findChild<QLineEdit *>(u"pagesLineEdit"_s);
    ASSERT_TRUE(pages && list);
    pages->setChecked(true);
    list->setText(u"3-"_s);

    QString title;
    QString text;
    const bool boxShown = inModalOpenedBy([&] { dialog.accept(); }, [&](QWidget &modal) {
        auto *box = qobject_cast<QMessageBox *>(&modal);
        ASSERT_NE(box, nullptr) << modal.metaObject()->className();
        title = box->windowTitle();
        text = box->text();
    });
    ASSERT_TRUE(boxShown);
    EXPECT_EQ(title, u"Błędny wykaz stron"_s);
    EXPECT_TRUE(text.startsWith(u"Nie można odczytać wykazu stron 3-."_s)) << text.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// The tabs of the printer properties the dialog opens for the file printer.
QStringList propertiesTabs()
{
    QPrinter printer;
    fw::PrintDialog dialog(&printer);
    dialog.show();
    if (auto *printers = dialog.findChild<QComboBox *>(u"printers"_s))
        printers->setCurrentIndex(printers->count() - 1);
    auto *properties = dialog.findChild<QAbstractButton *>(u"properties"_s);
    if (!properties)
        return {};
    QStringList tabs;
    inModalOpenedBy([&] { properties->click(); }, [&](QWidget &modal) {
        for (auto *tabWidget : modal.findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
        }
    });
    return tabs;
}

TEST_F(PrintDialogInPolish, PrinterPropertiesNameTheirTabsInPolish)
{
    const QStringList english = propertiesTabs();
    ASSERT_TRUE(english.contains(u"Advanced"_s)) << english.join(u", "_s).toStdString();
    ASSERT_TRUE(QtTranslation::installPolish());
    const QStringList polish = propertiesTabs();
    ASSERT_EQ(polish.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(polish[i], english[i]) << "still English: " << english[i].toStdString();
    EXPECT_TRUE(polish.contains(u"Zaawansowane"_s)) << polish.join(u", "_s).toStdString();
}

} // namespace
