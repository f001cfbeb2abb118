/*
 * Builds the single help window and keeps its settings in static members, so geometry and inactive
 * transparency outlive the window and can be loaded before it exists and saved after it is gone.
 * instance() makes the window on demand. The constructor fills the contents tree from the shell
 * and the plug-ins and places it beside a HelpBrowser and a slider. Clicking a tree item loads its
 * page, and every page change selects the tree item with the same address, if there is one. The
 * event handler copies the slider into the shared transparency and sets the window's opacity when
 * it is activated or deactivated.
 */
#include "helpwindow.h"

#include "helpbrowser.h"
#include "pluginhelpers.h"
#include "widgetfactory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char groupName[] = "helpDialog";
const char geometryKey[] = "geometry";
// The key is spelled this way in every settings file written so far.
const char transparencyKey[] = "transparancy";

// The slider goes down to 25, but stored values are bounded to 30: a slider at 25 still gives an
// opacity of 30/100 = 0.3 while inactive.
constexpr int lowestTransparency = 30;
constexpr int highestTransparency = 100;
constexpr int sliderMinimum = 25;

int boundedTransparency(int percent)
{
    return qBound(lowestTransparency, percent, highestTransparency);
}

} // namespace

QPointer<HelpDialog> HelpDialog::s_instance;
// Set by the constructor and never cleared; saveSettings writes nothing while it is false.
bool HelpDialog::created = false;
QByteArray HelpDialog::storedGeometry;
int HelpDialog::s_transparency = highestTransparency;

HelpDialog *HelpDialog::instance(QWidget *parent)
{
    // A window that went with its parent is made again on the next request.
    if (!s_instance)
        s_instance = new HelpDialog(parent);
    return s_instance;
}

HelpDialog::HelpDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    created = true;

    browser = new HelpBrowser;
    contents = new QTreeWidget;
    contents->setHeaderLabels({tr("Contents")});

    auto *rightPane = new QWidget;
    auto *rightLayout = new QVBoxLayout(rightPane);
    rightLayout->addWidget(browser);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->addStretch(1);
    sliderRow->addWidget(new QLabel(tr("Transparancy")));
    auto *newSlider = new QSlider(Qt::Horizontal);
    newSlider->setRange(sliderMinimum, highestTransparency);
    newSlider->setValue(s_transparency);
    sliderRow->addWidget(newSlider);
    rightLayout->addLayout(sliderRow);

    WidgetFactory::addHelpContents(contents->invisibleRootItem());
    contents->expandAll();

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(contents);
    splitter->addWidget(rightPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QHBoxLayout;
    layout->addWidget(splitter);
    setLayout(layout);

    // The event handler reads the slider; it exists only from here on.
    slider = newSlider;

    // An empty or unreadable geometry (first run, key missing) makes restoreGeometry fail, so the
    // window opens at 800×600.
    if (!restoreGeometry(storedGeometry))
        resize(800, 600);

    connect(contents, &QTreeWidget::itemClicked, this, &HelpDialog::itemClicked);
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpDialog::sourceChanged);
}

void HelpDialog::openPage(const QString &helpAddress)
{
    browser->setSource(QUrl(helpAddress));
}

void HelpDialog::loadSettings(QSettings *settings)
{
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(groupName));
    storedGeometry = settings->value(QLatin1String(geometryKey)).toByteArray();
    // Values from the file are bounded too: 5 becomes 30, 150 becomes 100.
    s_transparency = boundedTransparency(
        settings->value(QLatin1String(transparencyKey), highestTransparency).toInt());
    settings->endGroup();
}

void HelpDialog::saveSettings(QSettings *settings)
{
    if (!settings || !created)
        return;
    // Once the window has gone with its parent, the geometry loaded at start is written back
    // unchanged.
    if (s_instance)
        storedGeometry = s_instance->saveGeometry();
    settings->beginGroup(QLatin1String(groupName));
    settings->setValue(QLatin1String(geometryKey), storedGeometry);
    settings->setValue(QLatin1String(transparencyKey), s_transparency);
    settings->endGroup();
}

int HelpDialog::transparency()
{
    return s_transparency;
}

bool HelpDialog::event(QEvent *event)
{
    // Runs on every event, so the shared value follows the slider without a connection; the slider
    // is null for events sent during construction.
    if (slider)
        s_transparency = boundedTransparency(slider->value());

    switch (event->type()) {
    case QEvent::WindowActivate:
        setWindowOpacity(1.0);
        // Activation and deactivation are consumed here and never reach QDialog::event.
        return true;
    case QEvent::WindowDeactivate:
        // A value of 60 with the slider's maximum of 100 gives an opacity of 0.6.
        setWindowOpacity(double(s_transparency) / (slider ? slider->maximum() : highestTransparency));
        return true;
    default:
        return QDialog::event(event);
    }
}

void HelpDialog::itemClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    browser->setSource(QUrl(item->data(0, HelpUrlRole).toString()));
}

void HelpDialog::sourceChanged(const QUrl &url)
{
    const QString address = url.toString();
    // The iterator walks depth-first, an item before its children.
    for (QTreeWidgetItemIterator it(contents); *it; ++it) {
        // The match is on the whole string, so an address with "#anchor" selects an item only if
        // that item carries the same anchor.
        if ((*it)->data(0, HelpUrlRole).toString() == address) {
            contents->setCurrentItem(*it);
            return;
        }
    }
}
