#pragma once
// The control's word completion: the owner's word list, kept sorted without regard to case;
// the word before the caret (word characters and an extra character such as "."); a
// lower-bound search of the list for it; and the pop-up that offers several completions.
//
// States: closed, or open for one word (its paragraph and start offset). Opening only
// marks the pop-up to be shown: it shows at the caret's next drawing (position), beside
// the caret, so it never shows where the caret no longer is. A drawing never opens a
// pop-up that was closed; only show opens it again.
//
// The control owns one completion and raises it through its public calls
// (setAutoCompleteOptions, showAutoComplete, ...); the pop-up is a child widget of the
// control, made when first opened and deleted when closed.

#include "formattedtext/FTForward.h"

#include <QString>
#include <QStringList>

class FormattedText;
class FTAutoCompleteWindow;

class FTCompletion {
public:
    explicit FTCompletion(FormattedText& control) : mControl(control) {}
    FTCompletion(const FTCompletion&) = delete;
    FTCompletion& operator=(const FTCompletion&) = delete;

    // The word list, sorted in place without regard to case, then kept.
    void setWords(QStringList& words);
    // The word characters (pattern) and extra characters (the first of extra) before the
    // caret; empty when that word is longer than kMaxPrefix.
    QString prefix(const QString& wordPattern, const QString& extra) const;
    static constexpr FTInt kMaxPrefix = 256;
    // The first index whose start equals prefix (case ignored) in a sorted list; -1 for none.
    static FTInt prefixBinarySearch(const QStringList& list, const QString& prefix);
    // The word before the caret and the listed words that complete it, in the letter case
    // of the word's last letter; the word itself is left out.
    void listedOptions(QString& prefix, QStringList& options) const;

    // Opens the pop-up for the word before the caret with these options.
    void show(const QString& prefix, const QStringList& options);
    void hide();
    // The options follow the word before the caret; none left, or the caret out of the word
    // the pop-up was opened for: closed.
    void update();
    // Places the pop-up beside the caret drawn at x, y; shows it the first time after show.
    void position(FTInt x, FTInt y);

    bool isOpen() const { return mOpen; }
    FTAutoCompleteWindow* window() const { return mWindow; }

private:
    FormattedText& mControl;
    QStringList mWords;
    FTAutoCompleteWindow* mWindow = nullptr;
    bool mOpen = false;
    // The pop-up waits for the caret's drawing to show.
    bool mPending = false;
    // Where the completed word starts.
    FTInt mParagraph = -1;
    FTInt mStart = -1;
};
