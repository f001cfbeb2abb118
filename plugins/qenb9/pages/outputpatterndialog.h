#pragma once

#include <QDialog>

class ContentScrollArea;

// A window holding an output-pattern editor on one pattern of the
// configuration; it edits the pattern directly, so it needs no buttons.
// It opens at the size the editor asks for where its screen has room for
// that, and within the screen where not: the editor then scrolls.
class OutputPatternDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the pattern of patternRow; a row the model does not have shows
    // no pattern.
    explicit OutputPatternDialog(int patternRow, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ContentScrollArea *scrollArea = nullptr;
};
