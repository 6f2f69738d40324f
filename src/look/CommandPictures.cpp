#include "look/CommandPictures.h"

#include "look/ImageListIcons.h"

QList<QIcon> commandPictures()
{
    return ImageListIcons::icons(ImageListIcons::List::FrameCommands);
}

QList<QIcon> mainMenuPictures()
{
    return ImageListIcons::icons(ImageListIcons::List::MainMenu);
}
