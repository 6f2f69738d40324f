#include "suggest/InlineCompletion.h"

#include <QList>

namespace {

const QLatin1String WWW("www.");

// The address without its scheme ("https://"); empty when it has none.
QString withoutScheme(const QString &url)
{
    const qsizetype separator = url.indexOf(QLatin1String("://"));
    if (separator <= 0)
        return {};
    return url.mid(separator + 3);
}

// One way of writing the address, and the text before it in the full address.
struct Form
{
    QString text;
    QString prefix;
};

// The length of the form up to and with the "/" after the host; -1 when
// the address has no such "/" (or no host at all).
qsizetype hostLengthOf(const Form &form)
{
    const QString bare = form.prefix.isEmpty() ? withoutScheme(form.text) : form.text;
    const qsizetype slash = bare.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return -1;
    return form.text.size() - bare.size() + slash + 1;
}

QList<Form> formsOf(const QString &url)
{
    QList<Form> forms;
    const QString bare = withoutScheme(url);
    if (!bare.isEmpty()) {
        const QString scheme = url.left(url.size() - bare.size());
        if (bare.startsWith(WWW, Qt::CaseInsensitive))
            forms.append({bare.mid(WWW.size()), scheme + bare.left(WWW.size())});
        forms.append({bare, scheme});
    }
    forms.append({url, QString()});
    return forms;
}

} // namespace

std::optional<InlineCompletion> completeAddress(const QString &typed, const QString &url)
{
    if (typed.isEmpty())
        return std::nullopt;
    for (const Form &form : formsOf(url)) {
        if (!form.text.startsWith(typed, Qt::CaseInsensitive) || form.text.size() == typed.size())
            continue;
        const qsizetype hostLength = hostLengthOf(form);
        const bool completeHost = hostLength > 0 && typed.size() < hostLength;
        const QString completed = completeHost ? form.text.left(hostLength) : form.text;
        return InlineCompletion{typed + completed.mid(typed.size()), form.prefix + completed};
    }
    return std::nullopt;
}

bool mayCompleteInline(const QString &typed, const QString &previousTyped, bool isKeyword)
{
    if (typed.size() <= previousTyped.size())
        return false;
    for (const QChar c : typed)
        if (c.isSpace())
            return false;
    return !isKeyword;
}
