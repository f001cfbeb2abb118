#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The about box: product name, version and the maker's notice, the loaded
// plug-ins with their versions and the open-source projects the program is
// built on. The copy key puts its text and the plug-in list on the
// clipboard. Each box deletes itself when closed.
class AboutStudio : public QDialog
{
    Q_OBJECT

public:
    // Builds the box, runs it modally and returns when it is closed.
    static void showAboutBox(QWidget *parent, const QString &productName,
                             const QString &versionText);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit AboutStudio(QWidget *parent);
};

// A label (without parent) whose links open in the desktop's web browser.
QLabel *createLinkLabel(const QString &richText);
// A label (without parent) in bold, its point size scaled by percent / 100.
QLabel *createBoldLabel(const QString &text, int percent);
