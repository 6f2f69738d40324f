#pragma once

#include <QString>
#include <QStringList>

// The block list and whitelist a new install starts with, built into the
// browser: the block list holds the plain fragments of EasyList and
// EasyPrivacy, the whitelist is empty.
QStringList defaultBlockList();
QStringList defaultWhitelist();

// On the first start of an install, that is while the engine's user-data
// folder does not exist yet, puts the default lists into the data folder so
// the ad-blocker works from the start. A list file that exists is never
// replaced, and after the first start nothing is written: a list the user
// deletes stays deleted. Returns what went wrong (empty when nothing did).
QString provideDefaultListsOnFirstStart(const QString &dataFolder, const QString &userDataFolder);
