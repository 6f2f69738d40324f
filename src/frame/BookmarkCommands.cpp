/*
 * Carries out the bookmark commands on the store that the global engine loader owns, reached
 * through store(), which is null when there is no loader or it has no store. Each command checks
 * the store first and tells the user when it is missing, and store() is asked again after each
 * file dialog because it may be gone by then. Import reads and parses the file on a worker thread
 * with readImportFile(), then hands the result to applyImport() back on this thread. Export writes
 * the whole tree in one go. The Bookmarks submenu is cleared and rebuilt from the store each time
 * it is about to show, and fillFolder() recurses into its folders.
 */
#include "frame/BookmarkCommands.h"

#include "app/TfrmParent.h"
#include "storage/BookmarkStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/RichMenuStyle.h"
#include "platform/AtomicFile.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>

#include <functional>

namespace BookmarkCommands {

namespace {

// Uses Qt's file dialog filter syntax: two filters separated by ";;", each a label followed by its
// patterns in parentheses.
const QString FILE_FILTER = QStringLiteral("Bookmark files (*.html *.htm);;All files (*)");

// Null when the global loader is gone or has no store, so every caller checks before
// dereferencing.
BookmarkStore *store()
{
    return GlobalWebView2Loader ? GlobalWebView2Loader->bookmarks() : nullptr;
}

// True means the caller must stop: the error has already been shown to the user, parented to the
// given widget.
bool noStore(QWidget *parent)
{
    if (store())
        return false;
    showMessage(QStringLiteral("The bookmarks file could not be opened."), MessageKind::Error, parent);
    return true;
}

// Menu captions treat "&" as the mark of the shortcut letter.
QString menuCaption(const QString &text)
{
    // simplified() folds line breaks and runs of spaces into single spaces. A 70-character title
    // becomes its first 57 characters plus "...", 60 in all. "&" is doubled after the cut, so a
    // pair is never split, and the caption can then run past 60.
    QString caption = text.simplified();
    if (caption.size() > 60)
        caption = caption.left(57) + QStringLiteral("...");
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Adds one menu entry for each child of folder, in the store's order; an empty folder gets a
// single disabled "(empty)" row. depth counts nesting from the top level. Folders more than 32
// levels down still appear as submenus but are not filled, which bounds the recursion.
void fillFolder(QMenu *menu, TFrameChild *frame, BookmarkStore *bookmarks, qint64 folder, int depth)
{
    const QList<QIcon> &pictures = frame->ImageList2;
    const QList<Bookmark> entries = bookmarks->children(folder);
    if (entries.isEmpty()) {
        menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
        return;
    }
    for (const Bookmark &b : entries) {
        switch (b.kind) {
        case Bookmark::Kind::Separator:
            menu->addSeparator();
            break;
        case Bookmark::Kind::Folder: {
            QMenu *sub = menu->addMenu(pictures.value(74), menuCaption(b.title));
            sub->menuAction()->setProperty("imageIndex", 74);
            applyRichMenuLook(sub, FRAME_MENU_METRICS);
            if (depth < 32)
                fillFolder(sub, frame, bookmarks, b.id, depth + 1);
            break;
        }
        case Bookmark::Kind::Link: {
            // A link with a blank title is shown by its address.
            QAction *action = menu->addAction(pictures.value(69),
                                              menuCaption(b.title.trimmed().isEmpty() ? b.url : b.title));
            action->setProperty("imageIndex", 69);
            action->setData(b.url);
            if (BookmarkFile::isScriptLink(b.url)) {
                // Kept from an earlier import, shown but never run: its
                // script would act in whatever page the tab shows.
                action->setEnabled(false);
                action->setToolTip(QStringLiteral("Tarvolo does not run a bookmark's script"));
                break;
            }
            // The lambda holds a guarded pointer and a copy of the address, so it does nothing
            // once the frame is deleted or has no browser. The frame as connection context also
            // ends the connection with the frame.
            QPointer<TFrameChild> target(frame);
            const QString url = b.url;
            QObject::connect(action, &QAction::triggered, frame, [target, url] {
                if (target && target->WVBrowser1)
                    target->WVBrowser1->Navigate(url);
            });
            break;
        }
        }
    }
}

// Empty when there is no frame or no browser in it, which callers treat as nothing to bookmark.
QString currentAddress(TFrameChild *frame)
{
    return frame && frame->WVBrowser1 ? frame->WVBrowser1->Source() : QString();
}

} // namespace

// Returns 0 in three cases: no store (reported to the user), no address or already bookmarked
// (silent), or addLink failing (reported with the store's error).
qint64 bookmarkPage(TFrameChild *frame)
{
    if (noStore(frame))
        return 0;
    const QString url = currentAddress(frame);
    if (url.isEmpty() || store()->isBookmarked(url))
        return 0;
    // The page title is stored as it is, even when empty; fillFolder then shows the address
    // instead.
    const qint64 id = store()->addLink(BookmarkStore::TOP_LEVEL, frame->WVBrowser1->DocumentTitle(), url);
    if (!id)
        showMessage(store()->errorString(), MessageKind::Error, frame);
    return id;
}

void openBookmarksPage(TFrameChild *)
{
    if (!frmParent)
        return;
    // The address is placed in the parent's navigateURL before createFrame() is called; the frame
    // argument is not used.
    frmParent->navigateURL = BOOKMARKS_PAGE;
    frmParent->createFrame();
}

ImportReading readImportFile(const QString &path)
{
    ImportReading result;
    result.path = path;
    QFile file(path);
    // The size on disk is checked before opening, so an oversized file is refused without being
    // read. A path that does not exist reports size 0 and fails at open() instead.
    if (file.size() > BookmarkFile::MAX_BYTES) {
        result.error = QStringLiteral("\"%1\" is larger than 64 MB.").arg(QDir::toNativeSeparators(path));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    // At most one byte past the limit is read, so a file that grew after the size check arrives
    // longer than MAX_BYTES rather than cut exactly at it.
    BookmarkFile::Reading reading = BookmarkFile::read(file.read(BookmarkFile::MAX_BYTES + 1));
    if (!reading.ok()) {
        result.error = QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), reading.error);
        return result;
    }
    // Script links are taken out of the tree before it is kept and are only counted, so none of
    // them reaches the store.
    result.scriptLinks = BookmarkFile::removeScriptLinks(reading.nodes);
    result.nodes = std::move(reading.nodes);
    return result;
}

QString applyImport(BookmarkStore &bookmarks, const ImportReading &reading, bool *ok)
{
    // ok is cleared first, so every early return leaves it false.
    if (ok)
        *ok = false;
    if (!reading.error.isEmpty())
        return reading.error;
    if (!bookmarks.importNodes(BookmarkStore::TOP_LEVEL, reading.nodes))
        return QStringLiteral("The bookmarks were not imported: %1").arg(bookmarks.errorString());
    if (ok)
        *ok = true;
    // For example, 3 links with 1 script link give "3 bookmarks imported. 1 bookmarklet (...) left
    // out...". With 2 script links the word gets its "s".
    const int links = BookmarkFile::linkCount(reading.nodes);
    QString message = links == 1 ? QStringLiteral("1 bookmark imported.")
                                 : QStringLiteral("%1 bookmarks imported.").arg(links);
    if (reading.scriptLinks > 0)
        message += QStringLiteral(" %1 bookmarklet%2 (\"javascript:\" addresses) left out: Tarvolo does not run "
                                  "a bookmark's script in a page.")
                       .arg(reading.scriptLinks)
                       .arg(reading.scriptLinks == 1 ? QString() : QStringLiteral("s"));
    return message;
}

QString importFile(BookmarkStore &bookmarks, const QString &path, bool *ok)
{
    return applyImport(bookmarks, readImportFile(path), ok);
}

QString exportFile(const BookmarkStore &bookmarks, const QString &path, bool *ok)
{
    QString error;
    // On failure, error holds the reason that goes into the message.
    const bool written = writeFileAtomically(path, BookmarkFile::write(bookmarks.exportNodes()), &error);
    if (ok)
        *ok = written;
    return written ? QStringLiteral("The bookmarks were saved in \"%1\".").arg(QDir::toNativeSeparators(path))
                   : QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), error);
}

void importBookmarks(TFrameChild *frame)
{
    if (noStore(frame))
        return;
    // Guarded because the frame may close while the dialog is open or while the file is being
    // read; self is then null as the message's parent.
    QPointer<TFrameChild> self(frame);
    const QString path = prompter().openFileName(
        frame, QStringLiteral("Import Bookmarks"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), FILE_FILTER);
    if (path.isEmpty() || !store())
        return;
    // The file is read on a worker thread; the store, which belongs to
    // this thread, takes the entries when it is done.
    auto *watcher = new QFutureWatcher<ImportReading>(GlobalWebView2Loader);
    QObject::connect(watcher, &QFutureWatcher<ImportReading>::finished, watcher, [watcher, self] {
        watcher->deleteLater();
        if (!store())
            return;
        bool ok = false;
        const QString message = applyImport(*store(), watcher->result(), &ok);
        showMessage(message, ok ? MessageKind::Information : MessageKind::Error, self);
    });
    // The finished handler is connected before setFuture(), so a read that ends at once is not
    // missed; path is copied into the task.
    watcher->setFuture(QtConcurrent::run(readImportFile, path));
}

void exportBookmarks(TFrameChild *frame)
{
    if (noStore(frame))
        return;
    QPointer<TFrameChild> self(frame);
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("bookmarks.html"));
    const QString path = prompter().saveFileName(frame, QStringLiteral("Export Bookmarks"), proposed, FILE_FILTER);
    if (path.isEmpty() || !store())
        return;
    bool ok = false;
    const QString message = exportFile(*store(), path, &ok);
    showMessage(message, ok ? MessageKind::Information : MessageKind::Error, self);
}

QMenu *makeBookmarksMenu(TFrameChild *frame, QMenu *parent)
{
    const QList<QIcon> &pictures = frame->ImageList2;
    QMenu *menu = parent->addMenu(pictures.value(69), QStringLiteral("Bookmarks"));
    menu->setObjectName(QStringLiteral("popBookmarks"));
    menu->menuAction()->setObjectName(QStringLiteral("Bookmarks1"));
    menu->menuAction()->setProperty("imageIndex", 69);
    // Rebuilt on every aboutToShow, so the list of bookmarks and the enabled state of "Bookmark
    // This Page" match the store at that moment.
    QObject::connect(menu, &QMenu::aboutToShow, frame, [frame, menu] {
        const QList<QIcon> &pics = frame->ImageList2;
        menu->clear();
        // The folders' submenus are the menu's children and outlive clear().
        for (QMenu *sub : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
            sub->deleteLater();
        // Makes one command entry. keys, when given, only label the entry, and run is connected
        // with the frame as context, so it goes away with the frame.
        const auto command = [&](const char *name, const QString &caption, const char *keys, int image,
                                 std::function<void()> run) {
            QAction *action = menu->addAction(pics.value(image), caption);
            action->setObjectName(QLatin1String(name));
            action->setProperty("imageIndex", image);
            if (keys) {
                // Shown in the menu only: the frame's own key handling acts on the keys.
                action->setShortcut(QKeySequence(QLatin1String(keys)));
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            QObject::connect(action, &QAction::triggered, frame, std::move(run));
            return action;
        };
        QPointer<TFrameChild> target(frame);
        QAction *add = command("BookmarkPage1", QStringLiteral("Bookmark This Page"), "Ctrl+Shift+D", 70,
                               [target] { if (target) bookmarkPage(target); });
        BookmarkStore *bookmarks = store();
        // Enabled under the same conditions that bookmarkPage() checks, so the entry is greyed out
        // instead of doing nothing when clicked.
        add->setEnabled(bookmarks && !currentAddress(frame).isEmpty()
                        && !bookmarks->isBookmarked(currentAddress(frame)));
        command("BookmarksPage1", QStringLiteral("Open Bookmarks Page..."), "Ctrl+Shift+O", 69,
                [target] { if (target) openBookmarksPage(target); });
        command("ImportBookmarks1", QStringLiteral("Import Bookmarks..."), nullptr, 71,
                [target] { if (target) importBookmarks(target); });
        command("ExportBookmarks1", QStringLiteral("Export Bookmarks..."), nullptr, 72,
                [target] { if (target) exportBookmarks(target); });
        menu->addSeparator();
        // With no store the commands are still shown, but the list of bookmarks is left out.
        if (bookmarks)
            fillFolder(menu, frame, bookmarks, BookmarkStore::TOP_LEVEL, 0);
    });
    applyRichMenuLook(menu, FRAME_MENU_METRICS);
    return menu;
}

} // namespace BookmarkCommands
