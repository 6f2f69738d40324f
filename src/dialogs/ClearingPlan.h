#pragma once

#include "settings/SettingsRecord.h"
#include "engine/BrowsingData.h"

#include <QString>
#include <QStringList>
#include <functional>

// The seven kinds of the clear-data dialog, in the order they are cleared,
// and the run that clears the ticked ones.

// What a clearing run asks of the engine; the browser's own adapter talks
// to a tab's view, tests count the requests.
class ClearingEngine
{
public:
    virtual ~ClearingEngine() = default;
    virtual bool deleteAllCookies() = 0;
    virtual ClearRequest clear(BrowsingDataKind kind) = 0;
    virtual void pause(int milliseconds) = 0;
};

// The dialog's "Clear Selected Data", or the clearing when the browser closes.
enum class ClearingMode { Dialog, OnClose };

inline constexpr int CLEARING_PAUSE_MS = 50;

struct ClearingRun
{
    QStringList refusals;      // the messages shown, in order
    QStringList nothingStored; // captions of ticked kinds this engine keeps nothing of
};

// Clears the ticked kinds in order. Each refused request is told at once
// through `tell` with its kind's message. In the dialog a cookie deletion
// that fails is not told (the cookie kind's own request follows), and every
// kind but the last is followed by a pause, ticked or not; on close the
// cookie deletion is told too and only ticked kinds but the last pause.
ClearingRun clearSelectedKinds(const DeleteHistoryChoices &choices, ClearingMode mode,
                               ClearingEngine &engine, const std::function<void(const QString &)> &tell);

// The captions of the seven check boxes, in the dialog's order from the top.
QStringList clearDataCaptions();
