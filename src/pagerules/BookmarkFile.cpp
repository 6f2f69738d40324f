#include "pagerules/BookmarkFile.h"

#include <QHash>

#include <algorithm>

namespace BookmarkFile {

namespace {

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        // A line break inside a title would end the entry for readers that
        // go line by line.
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// The ";" that ends the character reference starting at `text[ampersand]`,
// or -1. Only the longest reference's length is looked at, so a text of
// many "&" without ";" is read in linear time.
qsizetype referenceEnd(QStringView text, qsizetype ampersand)
{
    constexpr qsizetype LONGEST_REFERENCE = 12;
    const qsizetype stop = std::min(text.size(), ampersand + LONGEST_REFERENCE + 1);
    for (qsizetype i = ampersand + 1; i < stop; ++i)
        if (text.at(i) == QLatin1Char(';'))
            return i;
    return -1;
}

// Decodes the character references of HTML text: the named ones bookmark
// files use and every numeric one. Anything else stays as written.
QString decoded(QStringView text)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))},
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype semicolon = referenceEnd(text, i);
        if (semicolon < 0) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        bool done = false;
        if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
            bool ok = false;
            const uint code = (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t unit = code;
                out += QString::fromUcs4(&unit, 1);
                done = true;
            }
        } else if (const auto it = named.constFind(name.toString().toLower()); it != named.constEnd()) {
            out += *it;
            done = true;
        }
        if (done) {
            i = semicolon + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

struct Tag
{
    QString name; // upper case, without "/"
    bool closing = false;
    QHash<QString, QString> attributes; // names in upper case, values decoded
};

// Reads the tag that starts at `text[at]` == '<'; `at` ends after its '>'.
Tag readTag(QStringView text, qsizetype &at)
{
    Tag tag;
    qsizetype i = at + 1;
    if (i < text.size() && text.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('!'); };
    qsizetype start = i;
    while (i < text.size() && isNameChar(text.at(i)))
        ++i;
    tag.name = text.mid(start, i - start).toString().toUpper();
    // A comment runs to its own end, whatever it holds.
    if (tag.name.startsWith(QLatin1String("!--"))) {
        const qsizetype end = text.indexOf(QLatin1String("-->"), at + 4);
        at = end < 0 ? text.size() : end + 3;
        return tag;
    }
    while (i < text.size() && text.at(i) != QLatin1Char('>')) {
        if (text.at(i).isSpace() || text.at(i) == QLatin1Char('/')) {
            ++i;
            continue;
        }
        start = i;
        while (i < text.size() && !text.at(i).isSpace() && text.at(i) != QLatin1Char('=')
               && text.at(i) != QLatin1Char('>'))
            ++i;
        const QString name = text.mid(start, i - start).toString().toUpper();
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < text.size() && text.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < text.size() && text.at(i).isSpace())
                ++i;
            if (i < text.size() && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
                const QChar quote = text.at(i);
                const qsizetype end = text.indexOf(quote, i + 1);
                const qsizetype stop = end < 0 ? text.size() : end;
                value = decoded(text.mid(i + 1, stop - i - 1));
                i = end < 0 ? text.size() : end + 1;
            } else {
                start = i;
                while (i < text.size() && !text.at(i).isSpace() && text.at(i) != QLatin1Char('>'))
                    ++i;
                value = decoded(text.mid(start, i - start));
            }
        }
        if (!name.isEmpty())
            tag.attributes.insert(name, value);
    }
    at = i < text.size() ? i + 1 : text.size();
    return tag;
}

qint64 dateOf(const Tag &tag)
{
    bool ok = false;
    const qint64 seconds = tag.attributes.value(QStringLiteral("ADD_DATE")).toLongLong(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

void writeNodes(QByteArray &out, const std::vector<BookmarkNode> &nodes, int depth)
{
    const QByteArray indent(4 * depth, ' ');
    for (const BookmarkNode &node : nodes) {
        const QByteArray date = node.addDate > 0 ? " ADD_DATE=\"" + QByteArray::number(node.addDate) + '"'
                                                 : QByteArray();
        switch (node.kind) {
        case BookmarkNode::Kind::Separator:
            out += indent + "<HR>\n";
            break;
        case BookmarkNode::Kind::Link:
            out += indent + "<DT><A HREF=\"" + escaped(node.url).toUtf8() + '"' + date + '>'
                   + escaped(node.title).toUtf8() + "</A>\n";
            break;
        case BookmarkNode::Kind::Folder:
            out += indent + "<DT><H3" + date + '>' + escaped(node.title).toUtf8() + "</H3>\n";
            out += indent + "<DL><p>\n";
            writeNodes(out, node.children, depth + 1);
            out += indent + "</DL><p>\n";
            break;
        }
    }
}

} // namespace

Reading read(const QByteArray &data)
{
    Reading reading;
    if (data.size() > MAX_BYTES) {
        reading.error = QStringLiteral("The file is larger than 64 MB.");
        return reading;
    }
    const QString text = QString::fromUtf8(data);
    const QStringView view(text);

    // Where entries go: the file's outermost list, then each open folder.
    std::vector<std::vector<BookmarkNode> *> lists;
    int anonymousLists = 0; // DL lists without a folder heading: read into the enclosing one
    bool sawList = false;
    bool folderWaitsForList = false; // an H3 was read; its DL follows
    enum class Capture { None, Folder, Link, Other } capture = Capture::None;
    QString captured;
    Tag pendingLink;

    qsizetype at = 0;
    while (at < view.size()) {
        const qsizetype lt = view.indexOf(QLatin1Char('<'), at);
        const qsizetype textEnd = lt < 0 ? view.size() : lt;
        if (capture != Capture::None)
            captured += view.mid(at, textEnd - at);
        if (lt < 0)
            break;
        // A "<" that starts no tag (as in a title "a < b" a writer left
        // unescaped) is text.
        const QChar next = lt + 1 < view.size() ? view.at(lt + 1) : QChar();
        if (!next.isLetter() && next != QLatin1Char('/') && next != QLatin1Char('!')) {
            if (capture != Capture::None)
                captured += QLatin1Char('<');
            at = lt + 1;
            continue;
        }
        at = lt;
        const Tag tag = readTag(view, at);
        if (tag.name == QLatin1String("DL")) {
            if (!tag.closing) {
                if (!sawList) {
                    sawList = true;
                    lists.push_back(&reading.nodes);
                } else if (folderWaitsForList && !lists.empty() && int(lists.size()) <= MAX_DEPTH) {
                    lists.push_back(&lists.back()->back().children);
                } else {
                    ++anonymousLists;
                }
                folderWaitsForList = false;
            } else if (anonymousLists > 0) {
                --anonymousLists;
            } else if (lists.size() > 1) {
                lists.pop_back();
            }
            continue;
        }
        if (tag.name == QLatin1String("H3") || tag.name == QLatin1String("A")
            || tag.name == QLatin1String("H1") || tag.name == QLatin1String("TITLE")
            || tag.name == QLatin1String("DD")) {
            if (!tag.closing) {
                capture = tag.name == QLatin1String("H3") ? Capture::Folder
                          : tag.name == QLatin1String("A") ? Capture::Link
                                                           : Capture::Other;
                captured.clear();
                pendingLink = tag;
                continue;
            }
            if (!lists.empty() && capture == Capture::Folder && tag.name == QLatin1String("H3")) {
                BookmarkNode folder;
                folder.kind = BookmarkNode::Kind::Folder;
                folder.title = decoded(captured).trimmed();
                folder.addDate = dateOf(pendingLink);
                lists.back()->push_back(std::move(folder));
                folderWaitsForList = true;
            } else if (!lists.empty() && capture == Capture::Link && tag.name == QLatin1String("A")) {
                BookmarkNode link;
                link.title = decoded(captured).trimmed();
                link.url = pendingLink.attributes.value(QStringLiteral("HREF")).trimmed();
                link.addDate = dateOf(pendingLink);
                if (!link.url.isEmpty())
                    lists.back()->push_back(std::move(link));
                folderWaitsForList = false;
            }
            capture = Capture::None;
            continue;
        }
        if (tag.name == QLatin1String("HR") && !tag.closing && !lists.empty()) {
            BookmarkNode separator;
            separator.kind = BookmarkNode::Kind::Separator;
            lists.back()->push_back(separator);
            // A list after the line is no folder's: its entries must not
            // go into the separator.
            folderWaitsForList = false;
        }
    }
    if (!sawList) {
        reading.error = QStringLiteral("This is not a bookmark file: it holds no list of bookmarks.");
        reading.nodes.clear();
    }
    return reading;
}

QByteArray write(const std::vector<BookmarkNode> &nodes)
{
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<!-- This is an automatically generated file.\n"
                     "     It will be read and overwritten.\n"
                     "     DO NOT EDIT! -->\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n"
                     "<H1>Bookmarks</H1>\n"
                     "<DL><p>\n";
    writeNodes(out, nodes, 1);
    out += "</DL><p>\n";
    return out;
}

bool isScriptLink(const QString &url)
{
    return url.trimmed().startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
}

int removeScriptLinks(std::vector<BookmarkNode> &nodes)
{
    int removed = 0;
    for (BookmarkNode &node : nodes)
        removed += removeScriptLinks(node.children);
    const auto script = [](const BookmarkNode &node) {
        return node.kind == BookmarkNode::Kind::Link && isScriptLink(node.url);
    };
    const auto firstRemoved = std::remove_if(nodes.begin(), nodes.end(), script);
    removed += int(std::distance(firstRemoved, nodes.end()));
    nodes.erase(firstRemoved, nodes.end());
    return removed;
}

int linkCount(const std::vector<BookmarkNode> &nodes)
{
    int count = 0;
    for (const BookmarkNode &node : nodes)
        count += node.kind == BookmarkNode::Kind::Link ? 1 : linkCount(node.children);
    return count;
}

} // namespace BookmarkFile
