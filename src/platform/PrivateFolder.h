#pragma once

#include <QString>

// Folders only this user may enter: for the start-up socket and for
// downloads that wait for an answer. The shared temporary folder is not one
// of them, since another user can make a name there first.
namespace PrivateFolder {

// A folder (not a link to one) owned by this user with no rights for group
// and others.
bool isPrivate(const QString &path);

// Makes `path` (and its parents) and leaves it with mode 0700; a folder of
// this user that was more open is closed. False when the folder is someone
// else's, a link, or cannot be made.
bool make(const QString &path);

// $XDG_RUNTIME_DIR when it is set, absolute and private; empty otherwise.
QString runtimeFolder();

} // namespace PrivateFolder
