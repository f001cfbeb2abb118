#pragma once

#include <QList>
#include <QString>

class BaseUUID;
class QTextStream;
class UUIDVireo;

// The code generator's conversions into the forms vireo_setup takes, and
// its one way of reporting a failure. Values: hexadecimal texts and the
// typed texts of a presentation format become bytes; 16-bit UUID texts
// become numbers; a UUID becomes its 32-bit setup form, the 16-bit value in
// the upper half and the UUID type in the lower half (1 the Bluetooth base,
// 2 and up the vendor bases of the list in their order).
//
// Everything the conversions have to say goes to the generator's log.
class CodeGenerationHelper
{
public:
    // Where reportError sends a failure.
    enum class Reporting {
        Reporter,       // the installed reporter (standard error without one)
        StandardError,  // a quiet generation: standard error, never a window
        Silent          // the size estimate: nothing but the debug output
    };

    static const QString failureHeadline; // "Generation of source files failed"

    // log: the generator's log stream (not owned); vendorBases: the vendor
    // bases the profile uses, position i giving UUID type i + 2.
    CodeGenerationHelper(QTextStream *log, const QList<BaseUUID *> &vendorBases);

    // true: Silent, false: Reporter.
    void setQuiet(bool quiet);
    bool isQuiet() const { return m_reporting == Reporting::Silent; }
    void setReporting(Reporting reporting) { m_reporting = reporting; }
    Reporting reporting() const { return m_reporting; }

    // Writes the whole log to the debug output, then hands the message and
    // the log on as the reporting mode says. The message is not logged.
    void reportError(const QString &message);

    // Each pair of characters from the left is one byte (a last single
    // character is one digit); a character that is not a hexadecimal digit
    // makes its byte 0. Writes at most capacity bytes; *length becomes the
    // number written. Always 0.
    int hexToBytes(const QString &hex, uchar *out, int capacity, int *length);
    // The text as the format row formatIndex of presentationFormatTypes
    // stores it (hexadecimal bytes without a presentation format). Writes at
    // most capacity bytes: longer values are cut. An empty text writes
    // nothing and leaves *length. True when the text is no value of the
    // format.
    bool valueToBytes(bool usePresentationFormat, int formatIndex, const QString &text, void *out, int capacity,
                      int *length);
    // The hexadecimal text as a 16-bit number; 0 for an empty text, and 0
    // after a report for a text that is not one.
    int uuid16FromText(const QString &hex);
    // The UUID's setup form. A vendor UUID on a revision-B profile is
    // reported and converted all the same.
    quint32 setupUuid(const UUIDVireo &uuid);

private:
    QString logText() const;

    QTextStream *m_log;
    QList<BaseUUID *> m_vendorBases;
    Reporting m_reporting = Reporting::Reporter;
};
