#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The pictures the browser draws for the maker's site: the dark wallpaper
// behind the media player's play page and the poster its video shows before
// anything plays. They are drawn on first request and kept as JPEG files.
std::optional<QByteArray> makerPictureContent(const QString &path);
