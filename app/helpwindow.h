#pragma once

#include <QByteArray>
#include <QDialog>
#include <QPointer>

class HelpBrowser;
class QSettings;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The one help window of the program: the contents tree of the shell's and
// every plug-in's help pages on the left, the chosen page on the right. It
// turns translucent while the user works in another window; how much is set
// with its slider and kept in the settings (group "helpDialog").
//
// The window is made on the first instance() call and lives as a child of
// that parent; closing it only hides it.
class HelpDialog : public QDialog
{
    Q_OBJECT

public:
    // The one help window; the parent counts only on the call that makes it.
    static HelpDialog *instance(QWidget *parent);

    // Shows a help address ("module/folder/page", optionally "#anchor").
    void openPage(const QString &helpAddress);

    // Group "helpDialog" of the shell's settings. saveSettings writes only in
    // a run that made a help window, so earlier values stay otherwise.
    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);

    // Percent of opacity while the window is inactive.
    static int transparency();

protected:
    bool event(QEvent *event) override;

private slots:
    void itemClicked(QTreeWidgetItem *item);
    void sourceChanged(const QUrl &url);

private:
    explicit HelpDialog(QWidget *parent);

    QSlider *slider = nullptr;
    HelpBrowser *browser = nullptr;
    QTreeWidget *contents = nullptr;

    static QPointer<HelpDialog> s_instance;
    static bool created;
    static QByteArray storedGeometry;
    static int s_transparency;
};
