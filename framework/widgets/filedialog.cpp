#include "framework/widgets/filedialog.h"

#include "framework/helpers/outputfilecheck.h"
#include "framework/widgets/modalrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

TARVO_WIDGETS_BEGIN

namespace {

// Both copies of the controls run in one application, so the folder lives on the application
// object: the program's dialogs and the forms library's start where the other left off.
constexpr char LastFolderProperty[] = "tarvoLastFileDialogFolder";

// Type and icon from the name alone. Qt's own provider asks the MIME database about the file,
// which reads its first bytes whenever the name says too little; the model calls it on the window
// thread (a typed path) and on its gatherer thread (a listed folder).
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return icon(Folder);
        return QIcon::fromTheme(mimeByName(info).iconName(), icon(File));
    }

    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
        const QMimeType mime = mimeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType mimeByName(const QFileInfo &info) const
    {
        return m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_mime;
};

// Never freed: the model's gatherer thread may still ask it while a dialog is being destroyed.
QFileIconProvider *nameOnlyIconProvider()
{
    static QFileIconProvider *const provider = new NameOnlyIconProvider;
    return provider;
}

// QFileSystemModel's columns.
enum { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

QString dateText(const QDateTime &modified)
{
    return QLocale().toString(modified, QLocale::ShortFormat);
}

// The file model writes sizes and dates in the system locale (the environment's, often C); the
// user reads the default one, which the program sets to Polish.
class DefaultLocaleColumns final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn)
            return dateText(files->lastModified(source));
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return sizeText(files->size(source));
    }
};

// The longest sizes the detail view can write: three and four digits of bytes (whose word
// changes with the number in some languages) and four digits and two decimals of each unit.
QStringList widestSizes()
{
    QStringList out;
    for (qint64 unit = 1, power = 0; power <= 4; unit *= 1024, ++power) {
        for (const qint64 n : {100, 101, 102, 1000, 1001, 1002, 1023})
            out << sizeText(n * unit + (power > 0 ? unit * 99 / 100 : 0));
    }
    return out;
}

// The longest dates: every month (some languages name it), late in the month, morning and evening.
QStringList widestDates()
{
    QStringList out;
    for (int month = 1; month <= 12; ++month) {
        for (const QTime time : {QTime(10, 48), QTime(20, 48)})
            out << dateText(QDateTime(QDate(2028, month, 28), time));
    }
    return out;
}

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption) : QFileDialog(parent, caption)
{
    // The platform's own dialog would bring its own file model back.
    setOption(DontUseNativeDialog);
    setOption(DontUseCustomDirectoryIcons);
    setIconProvider(nameOnlyIconProvider());
    setProxyModel(new DefaultLocaleColumns(this));
    setDirectory(lastFolder());
}

void FileDialog::setUpSave(const QString &proposedName, const QString &filter, const QString &defaultSuffix)
{
    setAcceptMode(AcceptSave);
    setFileMode(AnyFile);
    if (!filter.isEmpty())
        setNameFilter(filter);
    setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        selectFile(proposedName);
}

void FileDialog::setUpOpen(const QString &filter)
{
    setAcceptMode(AcceptOpen);
    setFileMode(ExistingFile);
    if (!filter.isEmpty())
        setNameFilter(filter);
}

void FileDialog::setUpFolder(const QString &folder)
{
    setAcceptMode(AcceptOpen);
    setFileMode(Directory);
    setOption(ShowDirsOnly);
    if (!folder.isEmpty())
        setDirectory(folder);
}

QString FileDialog::choose()
{
    if (runModal(*this) != QDialog::Accepted)
        return QString();
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

QString FileDialog::lastFolder()
{
    const QString folder = qApp ? qApp->property(LastFolderProperty).toString() : QString();
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder;
}

void FileDialog::setLastFolder(const QString &folder)
{
    if (qApp)
        qApp->setProperty(LastFolderProperty, folder.isEmpty() ? QVariant() : QVariant(folder));
}

void FileDialog::resetLastFolder()
{
    setLastFolder(QString());
}

void FileDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    if (!m_columnsFitted) {
        m_columnsFitted = true;
        fitSideBar();
        fitDetailColumns();
        // Types are known once a folder is listed, which the model does on a thread of its own.
        if (auto *files = findChild<QFileSystemModel *>())
            connect(files, &QFileSystemModel::directoryLoaded, this, &FileDialog::fitDetailColumns);
    }
}

void FileDialog::fitSideBar()
{
    auto *side = findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!side || !splitter || splitter->count() < 2 || splitter->widget(0) != side)
        return;
    // As wide as its widest place ("Komputer", the home folder's name), up to a third of the dialog.
    const int frame = side->width() - side->viewport()->width();
    const int needed = side->sizeHintForColumn(0) + frame;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int width = std::min(needed, total / 3);
    if (width > sizes.value(0))
        splitter->setSizes({width, total - width});
}

void FileDialog::fitDetailColumns()
{
    auto *view = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    // The item view writes a cell's text this far in from either side.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics fm(view->font());
    const auto fit = [&](int column, const QStringList &texts) {
        int width = header->sectionSizeHint(column);
        for (const QString &text : texts)
            width = std::max(width, fm.horizontalAdvance(text) + margins);
        header->resizeSection(column, std::max(header->sectionSize(column), width));
    };
    fit(SizeColumn, widestSizes());
    fit(DateColumn, widestDates());
    // The types of what the folder lists ("Dokument PDF", "Folder").
    QStringList types;
    if (const QAbstractItemModel *model = view->model()) {
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            types << model->index(row, TypeColumn, root).data().toString();
    }
    fit(TypeColumn, types);
    // The name gives way, down to a dozen wide letters, so sizes and dates show without
    // scrolling sideways; a long name shows whole in its tooltip and the name box.
    int others = 0;
    for (const int column : {SizeColumn, TypeColumn, DateColumn}) {
        if (!header->isSectionHidden(column))
            others += header->sectionSize(column);
    }
    const int least = fm.horizontalAdvance(QString(12, u'w'));
    const int room = view->viewport()->width() - others;
    header->resizeSection(NameColumn, std::max(least, std::min(header->sectionSize(NameColumn), room)));
}

void FileDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (acceptMode() == AcceptSave && !chosen.isEmpty() && !QFileInfo(chosen.constFirst()).isDir()) {
        const OutputFileCheck target = checkOutputFile(chosen.constFirst());
        if (target.refused()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(), target.refusal, QMessageBox::Ok, this);
            runModal(box);
            return;
        }
    }
    QFileDialog::accept();
}

void FileDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo first(chosen.constFirst());
            setLastFolder(fileMode() == Directory ? first.absoluteFilePath() : first.absolutePath());
        }
    }
    QFileDialog::done(result);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposedName, const QString &filter,
                        const QString &defaultSuffix)
{
    FileDialog dialog(parent, caption);
    dialog.setUpSave(proposedName, filter, defaultSuffix);
    return dialog.choose();
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    FileDialog dialog(parent, caption);
    dialog.setUpOpen(filter);
    return dialog.choose();
}

QFileSystemModel *newNameOnlyFileModel(const QString &rootPath, QObject *parent)
{
    auto *model = new QFileSystemModel(parent);
    model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    model->setIconProvider(nameOnlyIconProvider());
    model->setRootPath(rootPath);
    return model;
}

TARVO_WIDGETS_END
