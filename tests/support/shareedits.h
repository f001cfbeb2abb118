#pragma once

// The time shares a current-consumption page can leave in CurrentInput: the
// shares typed into its fields or set by its slider, one after another,
// each through its clamping setter. Files that carry them must give them
// back to the last bit, whatever the record held before it read them.

#include <currentinput.h>

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

struct ShareEdit
{
    enum Share { Sleeping, Advertising };
    Share share;
    double value;
};
using ShareEdits = QVector<ShareEdit>;
Q_DECLARE_METATYPE(ShareEdits)

namespace shares {

inline void apply(CurrentInput *input, const ShareEdits &edits)
{
    for (const ShareEdit &edit : edits) {
        if (edit.share == ShareEdit::Sleeping)
            input->setPercentOfTimeSleeping(edit.value);
        else
            input->setPercentOfTimeAdvertising(edit.value);
    }
}

// A double to the last bit.
inline QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

// Sleeping, then advertising, to the last bit.
inline QStringList exactShares(const CurrentInput &input)
{
    return {exact(input.percentOfTimeSleeping()), exact(input.percentOfTimeAdvertising())};
}

// A slider handle's share, as the pages work it out from the position.
inline double sliderShare(int hundredthsOfPercent)
{
    return double(hundredthsOfPercent) / 10000 * 100;
}

struct PairRow
{
    const char *name;
    ShareEdits edits; // on a record holding the defaults, 10 and 10
    QString sleepingText;
    QString advertisingText;
};

// The pairs, and the texts a file carries for them: as few digits as read
// back as the same number, never fewer than the six of earlier files.
inline QVector<PairRow> pagePairs()
{
    const ShareEdit::Share S = ShareEdit::Sleeping;
    const ShareEdit::Share A = ShareEdit::Advertising;
    return {
        {"defaults", {}, "10", "10"},
        {"typed 33.33335, then 666 for advertising", {{S, 33.33335}, {A, 666}}, "33.33335", "66.66665"},
        {"typed 33.33335 and 66.66665", {{S, 33.33335}, {A, 66.66665}}, "33.33335", "66.66665"},
        {"typed in the other order", {{S, 0}, {A, 66.66665}, {S, 33.33335}}, "33.33335", "66.66665"},
        {"typed thirds", {{S, 33.33333333}, {A, 33.33333333}}, "33.33333333", "33.33333333"},
        {"six digits that add up to over 100", {{S, 33.3334}, {A, 66.6667}}, "33.3334", "66.6666"},
        // The sleeping setter gives way as 100 - advertising, which the
        // test (100 - sleeping) - advertising >= 0 need not pass.
        {"advertising 0.1, sleeping held to 99.9", {{A, 0.1}, {S, 100}}, "99.9", "0.1"},
        {"advertising 0.002, sleeping held to 99.998", {{A, 0.002}, {S, 100}}, "99.998", "0.002"},
        {"sleeping 99.9, advertising held to what is left", {{A, 0}, {S, 99.9}, {A, 5}}, "99.9",
         "0.09999999999999432"},
        {"slider at 0.07 % advertising and 30 % sleeping",
         {{A, sliderShare(7)}, {S, sliderShare(10000 - 7000)}}, "30", "0.06999999999999999"},
        {"all sleeping", {{A, 0}, {S, 100}}, "100", "0"},
        {"all advertising", {{S, 0}, {A, 100}}, "0", "100"},
        {"small shares", {{S, 1e-7}, {A, 1.5e-5}}, "1e-07", "1.5e-05"},
    };
}

} // namespace shares
