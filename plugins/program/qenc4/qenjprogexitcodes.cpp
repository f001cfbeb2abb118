/*
 * Maps the console programmer's negative exit codes, -1 to -24, to messages held in a QMap that
 * the constructor fills once. text() looks a code up and falls back to a generic message that
 * carries the number.
 */
#include "qenjprogexitcodes.h"

QenjprogExitCodes::QenjprogExitCodes()
{
    // Plain QStringLiteral texts with no tr(), so they stay in English whatever the interface
    // language is.
    messages = {
        {-1, QStringLiteral("Illegal arguments passed to the application")},
        {-2, QStringLiteral("Unable to find JLink software version")},
        {-3, QStringLiteral("Older version of JLink than needed was found in local machine")},
        {-4, QStringLiteral("unable to find install path for JLink software")},
        {-5, QStringLiteral("Failed to load JLinkARM.dll")},
        {-6, QStringLiteral("Failed to open J-Link connection")},
        {-7, QStringLiteral("given device is not supported by JLink DLL")},
        {-8, QStringLiteral("JLink was unable to read flash memory for the given device")},
        {-9, QStringLiteral("Bad file or wrong format of file given as input")},
        {-10, QStringLiteral("Attempted to write to protected flash area")},
        {-11, QStringLiteral("Address range given as input to not match for the current operation")},
        {-12, QStringLiteral("attempt to restore info page failed")},
        {-13, QStringLiteral("writing to flash failed")},
        {-14, QStringLiteral("specified file not found")},
        {-15, QStringLiteral("Unable to read the given file")},
        {-16, QStringLiteral("bad filesize of the given file")},
        {-17, QStringLiteral("Operation not allowed")},
        {-18, QStringLiteral("Application start address does not match with start address of Code Region 1")},
        {-19, QStringLiteral("invalid serialnumber or Serial numbr given is not found connected ")},
        {-20, QStringLiteral("Attempt to write to core register failed.")},
        {-21, QStringLiteral("Access to file failed, while reading, writing or creating it.")},
        {-22, QStringLiteral("not enough arguments were supplied to complete the requested operation")},
        {-23, QStringLiteral("failed to allocate memory")},
        {-24, QStringLiteral("Unable to reconnect to Jlink after pin reset")},
    };
}

QString QenjprogExitCodes::text(int code) const
{
    // One lookup serves both the presence test and the value.
    const auto it = messages.constFind(code);
    if (it != messages.constEnd())
        return it.value();
    // Any code not in the table, including 0 and positive codes, gets this text; for example -25
    // gives "Unknown errorcode: -25".
    return QStringLiteral("Unknown errorcode: %1").arg(code);
}
