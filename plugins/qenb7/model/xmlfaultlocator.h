#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class QXmlStreamWriter;

// Passes what an XML stream writer writes on to a device and tells where
// the writer failed. Qt's writer leaves out a character that XML cannot
// carry, notes its error and goes on, so the document no longer shows
// where the character stood: the locator keeps the element, or the
// attribute, being written when the error first shows.
class XmlFaultLocator : public QIODevice
{
public:
    // Opens itself for writing; the target must be open.
    explicit XmlFaultLocator(QIODevice *target);

    // Where a writer fails to write what write gives it (see faultyField),
    // "the document" when that cannot be told; empty when it writes all
    // of it, that is when XML can carry every text of it.
    static QString unwritableField(const std::function<void(QXmlStreamWriter *)> &write);

    // The writer whose error is watched; set before it writes anything.
    void setWriter(const QXmlStreamWriter *writer) { m_writer = writer; }
    // The target took less than it was given.
    bool targetFailed() const { return m_targetFailed; }
    // Where the writer failed, as 'the text of "Unit" in Profile/Service
    // "Battery"/Characteristic "Level"' (an element is named by its Name
    // child, when it has one); empty while it has not, and when the target
    // failed first.
    QString faultyField() const { return m_field; }

protected:
    qint64 readData(char *data, qint64 maxLength) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice *m_target;
    const QXmlStreamWriter *m_writer = nullptr;
    QByteArray m_written;
    QString m_field;
    bool m_located = false;
    bool m_targetFailed = false;
};
