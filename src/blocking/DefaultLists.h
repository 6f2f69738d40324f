#pragma once

#include <QString>
#include <QStringList>

// The block list earlier versions started an install with, built into the
// browser so that a data folder still holding it is recognised: the plain
// fragments of EasyList and EasyPrivacy. The whitelist was empty.
QStringList defaultBlockList();
QStringList defaultWhitelist();

// On the first start of an install, that is while the engine's user-data
// folder does not exist yet, puts an empty block list and whitelist into the
// data folder, so the ad-blocker is on, and subscribes to EasyList and
// EasyPrivacy. A file that exists is never replaced, and after the first
// start nothing is written: a list the user deletes stays deleted. Returns
// what went wrong (empty when nothing did).
QString provideDefaultListsOnFirstStart(const QString &dataFolder, const QString &userDataFolder);
