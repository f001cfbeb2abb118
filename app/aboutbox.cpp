/*
 * Builds and runs the modal about box in one static call: a bold product name, version and notice,
 * a grid of the loaded plug-ins with their versions, then each library in projects with a link to
 * its licence. The text column's layout gets a fixed object name so that keyPressEvent can find it
 * again. The copy key copies that column's labels and then appends the plug-in list, read afresh
 * from the widget factory.
 */
#include "aboutbox.h"

#include "plugininfo.h"
#include "widgetfactory.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The text column's layout; the copy key reads its labels.
const char textColumnName[] = "textColumn";
// Length of the dash lines framing the window title in the copied text.
const int separatorLength = 27;
const int noticeYear = 2012;

struct Project
{
    const char *name;
    const char *licence;
    const char *address;
};

// The libraries the program ships with, each with its licence page.
const Project projects[] = {
    {"Qt", "LGPL 3", "https://www.gnu.org/licenses/lgpl-3.0.html"},
    {"Qwt", "Qwt Licence Version 1.0", "https://qwt.sourceforge.io/qwtlicense.html"},
    {"Qt SerialPort", "LGPL 3", "https://www.gnu.org/licenses/lgpl-3.0.html"},
    {"libusb", "LGPL 2.1", "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
};

// E.g. major 2 and minor 10 give "2.10"; the plug-in grid and the copied list both use this text.
QString versionText(const PluginInfo *info)
{
    // The version parts are bytes; as numbers, not as characters.
    return AboutStudio::tr("%1.%2").arg(uint(info->majorVersion())).arg(uint(info->minorVersion()));
}

} // namespace

QLabel *createLinkLabel(const QString &richText)
{
    auto *label = new QLabel(richText);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

QLabel *createBoldLabel(const QString &text, int percent)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    // pointSize() is -1 for a font sized in pixels, and such a font keeps its size. The arithmetic
    // is integer: 9 pt at 110 gives 990 / 100 = 9, and 10 pt at 130 gives 13.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() * percent / 100);
    font.setWeight(75);
    label->setFont(font);
    return label;
}

// Only a title, a system menu and a close button; the fixed-size hint applies on Windows alone.
AboutStudio::AboutStudio(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void AboutStudio::showAboutBox(QWidget *parent, const QString &productName,
                               const QString &versionText)
{
    auto *box = new AboutStudio(parent);

    auto *iconLabel = new QLabel;
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QIcon icon = box->windowIcon();
    // The box sets no icon of its own, so this is the icon it inherits; actualSize keeps it within
    // 64 by 64 and never enlarges it.
    iconLabel->setPixmap(icon.pixmap(icon.actualSize(QSize(64, 64)), QIcon::Normal));

    auto *textColumn = new QVBoxLayout;
    textColumn->setObjectName(QLatin1String(textColumnName));
    textColumn->addWidget(createBoldLabel(productName, 130));
    textColumn->addWidget(new QLabel(tr("Version: %1").arg(versionText)));
    textColumn->addWidget(new QLabel(
        tr("Copyright (C) %1 Quillon Semiconductor. All rights reserved.").arg(noticeYear)));
    textColumn->addWidget(new QLabel);
    textColumn->addWidget(createBoldLabel(tr("Loaded plugins:"), 110));

    auto *pluginGrid = new QGridLayout;
    pluginGrid->addWidget(new QLabel(tr("Plugin Name")), 0, 0);
    pluginGrid->addWidget(new QLabel(tr("Version")), 0, 1);
    int row = 1;
    for (const PluginInfo *info : WidgetFactory::pluginInfos()) {
        pluginGrid->addWidget(new QLabel(info->pluginName()), row, 0);
        pluginGrid->addWidget(new QLabel(::versionText(info)), row, 1);
        ++row;
    }
    // The grid sits in the column as a layout item, and the copy key's label loop skips such
    // items, so keyPressEvent appends the plug-ins itself.
    textColumn->addLayout(pluginGrid);

    textColumn->addWidget(new QLabel);
    textColumn->addWidget(createBoldLabel(tr("Projects used"), 110));
    for (const Project &project : projects) {
        textColumn->addWidget(createBoldLabel(QLatin1String(project.name), 100));
        // The label's text holds the anchor markup, and the copy key copies that markup as it is.
        textColumn->addWidget(createLinkLabel(
            QStringLiteral("Licenced under <a href=\"%1\">%2</a>")
                .arg(QLatin1String(project.address), QLatin1String(project.licence))));
    }
    // These 16 pixels are the only gap between icon and text, since the horizontal spacing is 0
    // and column 1 stays empty.
    textColumn->setContentsMargins(16, 0, 0, 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setCenterButtons(true);
    // Any click in the button box closes the box, which ends exec below.
    connect(buttons, &QDialogButtonBox::clicked, box, &QWidget::close);

    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(8);
    layout->setHorizontalSpacing(0);
    // The icon spans rows 0 and 1 of column 0, row 1 takes the spare height, row 2 is a 6-pixel
    // gap, and row 3 holds the buttons across all three columns.
    layout->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(textColumn, 0, 2);
    layout->setRowStretch(1, 100);
    layout->setRowMinimumHeight(2, 6);
    layout->addWidget(buttons, 3, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    box->setContentsMargins(24, 15, 24, 20);

    box->setWindowTitle(tr("About Corvo Studio"));
    box->setLayout(layout);
    // Blocks in a nested event loop until the box is closed.
    box->exec();
}

void AboutStudio::keyPressEvent(QKeyEvent *event)
{
    // Only the copy key does something; Escape in particular leaves the box open.
    event->accept();
    if (!event->matches(QKeySequence::Copy))
        return;

    const QString separator = QString(separatorLength, QLatin1Char('-'));
    QString text = separator + QLatin1Char('\n');
    text += windowTitle() + QLatin1Char('\n') + separator + QLatin1Char('\n');
    // findChild searches recursively, so it reaches the column inside the grid layout set on the
    // box. Items holding a nested layout have no widget and are skipped, while the empty spacer
    // labels add blank lines.
    if (const auto *column = findChild<QVBoxLayout *>(QLatin1String(textColumnName))) {
        for (int i = 0; i < column->count(); ++i) {
            if (const auto *label = qobject_cast<QLabel *>(column->itemAt(i)->widget()))
                text += label->text() + QLatin1Char('\n');
        }
    }
    for (const PluginInfo *info : WidgetFactory::pluginInfos())
        text += info->pluginName() + QLatin1Char('\t') + ::versionText(info) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
