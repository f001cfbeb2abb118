#pragma once

// Shared by the tests of the QenB9 configuration page: a page as a user
// finds it (the default configuration, no file, no wizard), its controls by
// name, and the configuration's command stream as the generation builds it.

#include "connectionmanagerstop.h"
#include "dialogcatcher.h"
#include "namedchild.h"

#include "qenb9widget.h"

#include <generateconfiguration.h>
#include <optionsselector.h>
#include <qenb9data.h>
#include <qenb9globals.h>
#include <qenb9helppages.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace mainpage {

inline QObject *generalData()
{
    return QenB9Data::instance()->dataObject(QenB9Globals::GeneralData, 0);
}

// Forgets the configuration file and every setting; the next page loads the
// default configuration.
inline void forgetConfiguration()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(QString());
}

// A new page on the default configuration that does not start the wizard.
inline std::unique_ptr<QenB9Widget> newPage()
{
    registerQenB9HelpPages();
    QenB9Widget::setShowWizardOnLoad(false);
    forgetConfiguration();
    return std::make_unique<QenB9Widget>();
}

inline void click(const QWidget *page, const char *button)
{
    child<QAbstractButton>(page, button)->click();
}

// Types a device path into the page's serial-port chooser.
inline void choosePort(const QWidget *page, const QString &port)
{
    auto *ports = child<QComboBox>(page, "comPortListing");
    ports->setEditText(port);
    QCOMPARE(ports->currentText(), port);
}

// The page's buttons that generate a configuration, which an upload
// disables while it runs.
const char *const generatingButtons[] = {"uploadConfiguration", "storeConfiguration", "uploadProdutionTool"};

// Waits, with the events going on, until the page's upload has ended: the
// normal cursor, and every button that generates can be pressed.
inline bool uploadEnds(const QWidget *page, int timeoutMs = 10000)
{
    return QTest::qWaitFor(
        [page] {
            bool done = !QApplication::overrideCursor();
            for (const char *button : generatingButtons)
                done = done && child<QAbstractButton>(page, button)->isEnabled();
            return done;
        },
        timeoutMs);
}

// The command stream of the configuration as it stands.
inline QByteArray generatedConfiguration()
{
    GenerateConfiguration generation(QString(), 0);
    if (!generation.generate(QenB9Data::instance()))
        return QByteArray();
    return generation.configuration();
}

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content with bytes.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The message boxes seen, as "title: text".
inline QStringList boxTexts(const DialogCatcher &catcher)
{
    QStringList texts;
    for (const DialogCatcher::Seen &seen : catcher.boxes)
        texts << seen.title + QStringLiteral(": ") + seen.text;
    return texts;
}

} // namespace mainpage
