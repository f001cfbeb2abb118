#pragma once

#include "codegenerationhelper.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class AttributeServer;
class BaseUUID;
class DeviceSettings;
class HardwareSettings;
class Pipe;
class ServiceInstance;

// Turns the QenB7 profile, with its GAP and hardware settings, into the
// chip's setup data through vireo_setup, and writes them as services.h
// (the setup commands), services_lock.h (the lock commands) and, for code
// generation versions 0 and 2, services.c (the pipe functions). It also
// tells how full the chip's setup memory would be.
//
// Made on the stack for one estimate or one generation. Every step writes
// what it hands to vireo_setup into the run's log; the first failure is
// reported once, with the log, through the installed
// CodeGenerationReporter, and ends the run. The profile is read, never
// changed (but for the pipe numbers, which are derived from it).
class CodeGenerator
{
public:
    // Results of generate().
    enum Result {
        Generated = 0,
        // The setup commands could not be generated, a file could not be
        // written, or the pipes' names make no valid C code.
        CommandsOrFileFailed = 3,
        SetupFailed = 4
    };

    static const QString servicesHeaderFileName;     // "services.h"
    static const QString servicesLockHeaderFileName; // "services_lock.h"
    static const QString servicesSourceFileName;     // "services.c"
    static const QString indent;                     // four blanks, header files
    static const QString sourceIndent;               // two blanks, the source file
    // Room given to vireo_setup for each command buffer.
    static const int commandBufferSize = 8000;

    // vendorBases: AttributeServer::usedVendorBases() of the profile, in
    // that order (position i is UUID type i + 2); the objects are not owned.
    explicit CodeGenerator(const QList<BaseUUID *> &vendorBases);
    ~CodeGenerator();
    CodeGenerator(const CodeGenerator &) = delete;
    CodeGenerator &operator=(const CodeGenerator &) = delete;

    // Per cent of the chip's setup memory the profile needs, truncated
    // toward zero (may exceed 100); -1 when vireo_setup refuses the setup
    // or names no capacity. Reports nothing: failures only reach the log
    // and the debug output.
    int estimateSetupSize(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware);
    // Writes the files into outputFolder (used as given; one trailing "/"
    // is dropped). codeGenVersion 0 and 2 write services.c as well, any
    // other version only the two headers. Returns a Result. quiet (the
    // command line): no window at all; a failure goes to standard error and
    // the file list is not shown.
    int generate(const QString &outputFolder, AttributeServer *profile, DeviceSettings *gap,
                 HardwareSettings *hardware, bool quiet, int codeGenVersion);

    // Hands the configuration to vireo_setup, one call per setting group in
    // a fixed order; false after the first step that failed (reported).
    bool runSetup(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware);
    // The services, their includes, characteristics, pipes and descriptors
    // of one side (location 1 local, 2 remote). *nextPipeNumber is the pipe
    // number vireo_setup must hand out next, advanced for every pipe.
    bool addServicesWithAttributes(const QList<ServiceInstance *> &services, int location, int *nextPipeNumber,
                                   AttributeServer *profile);

    // One header file from a command buffer of that length.
    bool writeHeaderFile(const QString &fileName, const uchar *commands, int length, AttributeServer *profile,
                         DeviceSettings *gap, int codeGenVersion);
    // services.c.
    bool writeSourceFile(const QString &fileName, AttributeServer *profile);
    // Hands "Files generated: " and the paths to the reporter unless quiet.
    void showGeneratedFiles(const QStringList &files, bool quiet);

    // The messages (a length byte n and n bytes each) of a command buffer;
    // false when a message runs past length.
    static bool splitMessages(const uchar *commands, int length, QList<QList<uchar>> *messages);
    // The value of SETUP_MESSAGES_CONTENT.
    static QString commandByteMap(const QList<QList<uchar>> &messages);
    // Replace "<<PipeTypeMapping>>" and its line end in *header with the
    // mapping of the pipes (sorted by number) as a macro, or as a typedef
    // and a static array.
    static void pipeMappingDefine(int pipeCount, const QList<Pipe> &pipes, QString *header);
    static void pipeMappingArray(int pipeCount, const QList<Pipe> &pipes, QString *header);
    // Appends the typedef of the mapping's array.
    static void pipeMappingTypedef(QString *text);
    // The declarations of every pipe's functions and of
    // services_update_pipes, one empty line first.
    static QString functionPrototypes(AttributeServer *profile);
    // Replaces "<<StudioRevision>>" in the templates: the release and one blank.
    static QString versionText();

    // Everything the run has logged so far.
    QString logText() const;
    CodeGenerationHelper &helper() { return m_helper; }

private:
    // Every service, characteristic and descriptor name of a pipe must
    // make C identifiers, and no two pipes the same one; else the first
    // fault is logged and reported, and nothing is written.
    bool checkNames(AttributeServer *profile, int codeGenVersion);
    bool setupInit(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware);
    bool setupDeviceNamePipe(AttributeServer *profile, DeviceSettings *gap);
    bool setupWhitelist(AttributeServer *profile, DeviceSettings *gap);
    bool setupDeviceName(DeviceSettings *gap);
    bool setupSecurity(AttributeServer *profile, DeviceSettings *gap);
    bool setupWindowLimit(AttributeServer *profile, HardwareSettings *hardware);
    bool setupActiveSignalAndTxPower(DeviceSettings *gap, HardwareSettings *hardware);
    bool setupPpcp(DeviceSettings *gap);
    bool setupVendorUuids(AttributeServer *profile);
    bool setupCustomAdTypes(AttributeServer *profile, DeviceSettings *gap);
    bool addCustomAdType(QObject *holder, int n);
    bool setupCustomAdFields(AttributeServer *profile, DeviceSettings *gap);
    bool setupServiceUuids(DeviceSettings *gap);
    bool setupAdFields(DeviceSettings *gap);
    // Logs the six masks, makes the call and explains its refusal.
    bool selectFields(const char *function, const quint32 masks[6], const std::function<int()> &call,
                      const QString &otherwise);

    // The pipe and descriptor parts of addServicesWithAttributes.
    struct PipeOwner;
    bool assignPipe(const Pipe &pipe, const QString &uuidText, const PipeOwner &owner, int revision,
                    int *nextPipeNumber);
    bool addCharacteristic(ServiceInstance *service, quint32 serviceUuid, int location, int *nextPipeNumber,
                           AttributeServer *profile, int index);
    bool addDescriptors(ServiceInstance *service, int location, int *nextPipeNumber, AttributeServer *profile,
                        int index);
    // Logs "<failure> Return code: <status>" and reports "Setup is too big."
    // for status 3, else the message; false.
    bool gattCallFailed(const char *failure, int status, const QString &message);

    // Asks vireo_setup for the commands of one storage into buffer; false
    // after reporting a refusal or a buffer that does not hold whole
    // messages.
    bool generateCommands(int storage, quint32 setupId, uchar *buffer, int *length);
    // Writes the file whole or not at all; a failure is logged and reported.
    bool writeFile(const QString &fileName, const QByteArray &bytes);
    // A template resource up to its first zero byte, the version filled in.
    static QString readTemplate(const QString &resource);
    // "<failure> Return code: <code>" and the line end.
    void logFailure(const char *failure, int code);
    // True for status 0; else logs the failure, reports the message and
    // gives false.
    bool stepDone(int status, const char *failure, const QString &message);

    QString m_logText;
    QTextStream m_log;
    CodeGenerationHelper m_helper;
    QList<BaseUUID *> m_vendorBases;
};
