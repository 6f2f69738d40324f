#include "look/IconTheme.h"

#include "look/ImageListIcons.h"
#include "look/SuggestionRows.h"

#include <QDir>
#include <QIcon>

namespace {

// Platforms without a desktop theme (offscreen, for one) search only the
// application's resources; the freedesktop folders are where themes live.
void addFreedesktopSearchPaths()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs{qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    dataDirs += qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                    .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    bool changed = false;
    for (const QString &dataDir : dataDirs) {
        const QString icons = QDir(dataDir).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists()) {
            paths.append(icons);
            changed = true;
        }
    }
    if (changed)
        QIcon::setThemeSearchPaths(paths);
}

} // namespace

QString chooseIconTheme(const QString &desktopTheme, bool desktopThemeCoversAll)
{
    // "hicolor" is only the base every theme inherits from, never a full theme.
    if (desktopTheme.isEmpty() || desktopTheme == QLatin1String("hicolor") || !desktopThemeCoversAll)
        return BROWSER_ICON_THEME;
    return desktopTheme;
}

QStringList browserIconNames()
{
    using namespace ImageListIcons;
    QStringList names;
    for (List list : {List::FrameCommands, List::MainMenu, List::TabPictures, List::MediaList})
        for (int index : usedIndexes(list))
            names.append(iconName(list, index));
    for (const QString &button : toolbarButtonsWithPictures())
        names.append(toolbarIconName(button));
    names.append(suggestionIconNames());
    names.removeDuplicates();
    return names;
}

void installIconTheme()
{
    addFreedesktopSearchPaths();
    QIcon::setFallbackThemeName(BROWSER_ICON_THEME);
    const QString desktop = QIcon::themeName();
    bool coversAll = !desktop.isEmpty();
    if (coversAll) {
        for (const QString &name : browserIconNames()) {
            if (!QIcon::hasThemeIcon(name)) {
                coversAll = false;
                break;
            }
        }
    }
    const QString theme = chooseIconTheme(desktop, coversAll);
    if (theme != desktop)
        QIcon::setThemeName(theme);
}
