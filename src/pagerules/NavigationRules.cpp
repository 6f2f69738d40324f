#include "pagerules/NavigationRules.h"

#include "pagerules/MakerSite.h"

#include <QFileInfo>

namespace NavigationRules {

QString searchPrefix(const QString &searchPage)
{
    const QString page = searchPage.endsWith(QLatin1Char('/')) ? searchPage
                                                              : searchPage + QLatin1Char('/');
    return page + SEARCH_FRAGMENT;
}

QString vurdleSearchPrefix()
{
    const QUrl site(MakerSite::baseUrl());
    return searchPrefix(site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                            .toString());
}

bool isTypedAddress(const QString &text)
{
    return text.startsWith(QLatin1String("edge"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString go(const QString &boxText, const QString &searchPrefix)
{
    return isTypedAddress(boxText) ? boxText : searchPrefix + boxText;
}

NewTabTarget newTabTarget(bool showDummyPage, const QString &interludePage,
                          const QString &homePage)
{
    if (showDummyPage)
        return {interludePage, true};
    return {homePage, false};
}

LoadingPicture loadingPicture(bool darkMode)
{
    return darkMode ? LoadingPicture::Dark : LoadingPicture::Light;
}

std::optional<LocalFileTarget> localFileTarget(const QString &fileName)
{
    if (fileName.isEmpty())
        return std::nullopt;
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    const QString path = info.absoluteFilePath();
    return LocalFileTarget{QStringLiteral("file://") + path, QUrl::fromLocalFile(path)};
}

} // namespace NavigationRules
