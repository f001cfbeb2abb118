#pragma once

#include <qenb9helppages.h>

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QString>

// Help pages of a test, from a binary resource file (qenb9_add_test_help),
// registered under ":/doc" for the lifetime of the object. Alone takes the
// plug-in's own help pages away meanwhile, so that only the test's pages are
// there; they come back when the object goes.
class TestHelpPages
{
public:
    enum Mode { BesidePluginPages, Alone };

    // The bytes of rccFile, changed by spoil when one is given (a page whose
    // stored bytes no longer decompress).
    TestHelpPages(const QString &rccFile, Mode mode, void (*spoil)(QByteArray &) = nullptr)
        : m_mode(mode)
    {
        QFile file(rccFile);
        if (file.open(QIODevice::ReadOnly))
            m_data = file.readAll();
        if (spoil)
            spoil(m_data);
        registerQenB9HelpPages();
        if (m_mode == Alone)
            Q_CLEANUP_RESOURCE(qenb9help);
        m_registered = !m_data.isEmpty()
            && QResource::registerResource(reinterpret_cast<const uchar *>(m_data.constData()));
    }

    ~TestHelpPages()
    {
        if (m_registered)
            QResource::unregisterResource(reinterpret_cast<const uchar *>(m_data.constData()));
        if (m_mode == Alone)
            Q_INIT_RESOURCE(qenb9help);
    }

    bool isRegistered() const { return m_registered; }

    // Spoils the stored bytes of the first file of a binary resource file
    // (its zlib stream), so that opening it fails.
    static void spoilFirstFile(QByteArray &rcc)
    {
        // Header: "qres", version, tree offset, data offset, names offset
        // (big-endian). A compressed file's data: length, uncompressed
        // length, then the zlib stream (2 header bytes and the deflate data).
        if (rcc.size() < 20 || !rcc.startsWith("qres"))
            return;
        const auto at = [&rcc](int offset) {
            return (quint32(quint8(rcc.at(offset))) << 24) | (quint32(quint8(rcc.at(offset + 1))) << 16)
                | (quint32(quint8(rcc.at(offset + 2))) << 8) | quint32(quint8(rcc.at(offset + 3)));
        };
        const int data = int(at(12));
        const int length = int(at(data));
        for (int i = data + 4 + 4 + 2; i < data + 4 + length && i < rcc.size(); ++i)
            rcc[i] = char(0xFF);
    }

private:
    Mode m_mode;
    QByteArray m_data;
    bool m_registered = false;
};
