#pragma once

#include <QDialog>

// A window holding an output-pattern editor on one pattern of the
// configuration; it edits the pattern directly, so it needs no buttons.
class OutputPatternDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the pattern of patternRow; a row the model does not have shows
    // no pattern.
    explicit OutputPatternDialog(int patternRow, QWidget *parent = nullptr);
};
