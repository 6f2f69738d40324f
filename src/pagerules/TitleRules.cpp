#include "pagerules/TitleRules.h"

#include <array>

namespace TitleRules {

namespace {

bool containsIgnoringCase(const QString &text, const QString &part)
{
    return !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

struct NamedPage
{
    QString addressPart;
    QString name;
};

std::array<NamedPage, 7> namedPages(const SpecialSites &sites)
{
    const QString donation = sites.donationButtonId.isEmpty()
        ? QString()
        : QStringLiteral("?hosted_button_id=") + sites.donationButtonId;
    return {{
        {sites.searchRedirect, VURDLE_SEARCH_RESULTS},
        {QStringLiteral("OmbrixMediaPlayer.htm"), MEDIA_PLAYER_NAME},
        {QStringLiteral("edge://downloads"), DOWNLOAD_HISTORY_NAME},
        {QStringLiteral("edge://history"), SURFING_HISTORY_NAME},
        {QStringLiteral("edge://wallet/"), PASSWORD_MANAGER_NAME},
        {QStringLiteral("edge://flags"), EXPERIMENTAL_FLAGS_NAME},
        {donation, DONATIONS_NAME},
    }};
}

struct PagePicture
{
    QString textPart;
    TabPicture picture;
};

std::array<PagePicture, 7> pagePictures(const SpecialSites &sites)
{
    return {{
        {QStringLiteral("interlude.html"), TabPicture::InterludePage},
        {sites.makerSecondDomain, TabPicture::MakerIcon},
        {sites.makerMainDomain, TabPicture::MakerIcon},
        {QStringLiteral("Tarvolo Surfing"), TabPicture::SurfingHistory},
        {QStringLiteral("Tarvolo Download"), TabPicture::DownloadHistory},
        {MEDIA_PLAYER_NAME, TabPicture::MultiMedia},
        {DONATIONS_NAME, TabPicture::MakerIcon},
    }};
}

FaviconChoice ordinaryPageFavicon(const QString &text, const SpecialSites &sites)
{
    for (const PagePicture &page : pagePictures(sites)) {
        if (containsIgnoringCase(text, page.textPart))
            return {page.picture, false, std::nullopt};
    }
    return {TabPicture::GenericPage, true, std::nullopt};
}

} // namespace

QString getTitleText(const QString &title)
{
    if (title.size() <= TABTEXTWIDTH)
        return title.leftJustified(TABTEXTWIDTH, QLatin1Char(' '));
    QString caption = title.left(TABTEXTWIDTH);
    if (caption.back().isHighSurrogate())
        caption.back() = QLatin1Char(' ');
    return caption;
}

QString addressBoxText(const QString &source, const SpecialSites &sites)
{
    for (const NamedPage &page : namedPages(sites)) {
        if (containsIgnoringCase(source, page.addressPart))
            return page.name;
    }
    return source;
}

QString fileExtension(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            return text.mid(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return {};
}

bool isMediaExtension(const QString &extension)
{
    return extension == QLatin1String(".mp4") || extension == QLatin1String(".mkv")
        || extension == QLatin1String(".mp3");
}

FaviconChoice chooseFavicon(const QString &boxText, const SpecialSites &sites)
{
    const QString ext = fileExtension(boxText);
    if (ext == QLatin1String(".pdf"))
        return {TabPicture::PdfDocument, false, std::nullopt};
    if (isMediaExtension(ext))
        return {TabPicture::MultiMedia, false, getTitleText(MULTI_MEDIA_CAPTION)};
    if (boxText.startsWith(QLatin1String("file")))
        return {TabPicture::LocalFile, false, getTitleText(LOCAL_FILE_CAPTION)};
    return ordinaryPageFavicon(boxText, sites);
}

} // namespace TitleRules
