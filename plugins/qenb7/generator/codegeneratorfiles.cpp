// The generated files: services.h and services_lock.h from the header
// template, services.c from the source template. Every line ends in "\n".

#include "codegenerator.h"

#include "attributeserver.h"
#include "characteristicinstance.h"
#include "devicesettings.h"
#include "pipe.h"

#include <QFile>
#include <QHash>

#include <functional>

namespace {

const char headerTemplate[] = ":/Resources/codegenerator_h_template.h";
const char sourceTemplate[] = ":/Resources/codegenerator_c_template.c";

// Joins the lines into one text with "\n" after each line, the last one included. An empty list
// gives an empty string, and {"a", ""} gives "a\n\n". This is how the empty QString at the end of
// each declaration block becomes a blank separator line.
QString linesOf(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

// Picks the store constant for the pipe type mapping. It is local only when the pipe has a
// characteristic instance and that instance is marked local. A pipe without any instance is
// written as remote.
QString storeOf(const Pipe &pipe)
{
    const CharacteristicInstance *instance = pipe.characteristicInstance();
    return instance && instance->local ? QStringLiteral("WPI_STORE_LOCAL") : QStringLiteral("WPI_STORE_REMOTE");
}

// Lowercase hex with no padding and no prefix, so 400 gives "190" and 65535 gives "ffff". The
// caller's format string supplies the "0x".
QString lowerHex(int value)
{
    return QString::number(value, 16);
}

// The declaration of a function that records a request without a value:
// its comment, the prototype and the empty line that closes the block.
QStringList requestDeclaration(const QString &brief, const QString &details, const QString &when,
                               const QString &prototype)
{
    // The fixed fourth line finishes the sentence that `when` leaves open, for example "... when
    // services_update_pipes" followed by " will be called.". The trailing empty QString becomes
    // the blank line after the prototype once linesOf joins the list.
    return {brief, details, when, QStringLiteral(" *  will be called."), QStringLiteral(" */"), prototype, QString()};
}

// The declarations of one pipe's functions, each block closed by an empty line.
QStringList declarationsOf(const PipeCodeGenerator &record)
{
    // The define name is repeated in the brief and details lines of every block below.
    const QString define = record.pipeDefineName();
    QStringList lines;
    // Each family is tested on its own, so a record yields anywhere from zero to six blocks. The
    // blocks come out in the order send, set, read, open, close, acknowledge.
    if (record.hasSendFunction()) {
        lines << QStringLiteral("/** @brief send a new value for %1").arg(define) << record.sendParameterDoc()
              << QStringLiteral(" *  @param is_freshest_sample set it to true if you want to overwrite an eventual "
                                "pending transaction on this pipe.")
              << QStringLiteral(" *  @details use this function to send a new value for %1. If no transaction are "
                                "currently")
                     .arg(define)
              << QStringLiteral(" *  running, the send will be immediate, otherwise, it will be done at the end of "
                                "the current transaction")
              << QStringLiteral(" *  when services_update_pipes will be called. If a transaction on this pipe is "
                                "already pending, then this function")
              << QStringLiteral(" *  will not overwrite the data of the previous transaction and return false.")
              << QStringLiteral(" *  @return : true if is_freshest_sample true, otherwise return false if a "
                                "transaction on this pipe is already pending, true otherwise.")
              << QStringLiteral(" */")
              << QStringLiteral("bool %1(%2, bool is_freshest_sample);")
                     .arg(record.sendFunctionName(), record.parameterList())
              << QString();
    }
    if (record.hasSetFunction()) {
        lines << QStringLiteral("/** @brief do a set_local_data for %1").arg(define) << record.sendParameterDoc()
              << QStringLiteral(" *  @details use this function to do a set_local_data for %1. If no transaction "
                                "are currently")
                     .arg(define)
              << QStringLiteral(" *  running, the set will be immediate, otherwise, it will be done at the end of "
                                "the current transaction")
              << QStringLiteral(" *  when services_update_pipes will be called.") << QStringLiteral(" */")
              << QStringLiteral("void %1(%2);").arg(record.setFunctionName(), record.parameterList()) << QString();
    }
    // Shared by the open and close blocks, whose details lines both continue with this text.
    const QString wouldBeOpened = QStringLiteral(
        " *  would be opened immediately, otherwise, it will be done at the end of the current transaction when "
        "services_update_pipes");
    if (record.hasReadFunction()) {
        lines << requestDeclaration(
            QStringLiteral("/** @brief send a request data for %1").arg(define),
            QStringLiteral(" *  @details use this function to request data for %1. If no transaction are pending, "
                           "it")
                .arg(define),
            QStringLiteral(" *  would be requested immediately, otherwise, it will be done at the end of the current "
                           "transaction when services_update_pipes"),
            QStringLiteral("void %1(void);").arg(record.readFunctionName()));
    }
    if (record.hasOpenFunction()) {
        lines << requestDeclaration(
            QStringLiteral("/** @brief send a open remote rx pipe for %1").arg(define),
            QStringLiteral(" *  @details use this function to ennable notifications from %1. If no transaction are "
                           "pending, it")
                .arg(define),
            wouldBeOpened, QStringLiteral("void %1(void);").arg(record.openFunctionName()));
    }
    if (record.hasCloseFunction()) {
        lines << requestDeclaration(
            QStringLiteral("/** @brief send a close remote rx pipe for %1").arg(define),
            QStringLiteral(" *  @details use this function to disable notifications from %1. If no transaction are "
                           "pending, it")
                .arg(define),
            wouldBeOpened, QStringLiteral("void %1(void);").arg(record.closeFunctionName()));
    }
    if (record.hasAcknowledgeFunction()) {
        lines << requestDeclaration(
            QStringLiteral("/** @brief send an acknowledge rx ack pipe for %1").arg(define),
            QStringLiteral(" *  @details use this function to acknowledge %1. If no transaction are pending, it")
                .arg(define),
            QStringLiteral(" *  would be sent immediately, otherwise, it will be done at the end of the current "
                           "transaction when services_update_pipes"),
            QStringLiteral("void %1(const unsigned char error_code);").arg(record.acknowledgeFunctionName()));
    }
    // A pipe with no family yields an empty list and so adds nothing to the header.
    return lines;
}

// The operation families; each section walks them in its own order.
enum Family { Send, Set, Open, Close, Read, Acknowledge };

// What the record names and writes for each family, in Family order.
const struct
{
    // Each row holds member-function pointers that are called as (record.*pointer)(). The rows
    // must stay in the order of the Family enum, because the lookups below index families[] with
    // the enum value; Read (4), for example, picks the fifth row. A row's has() decides whether
    // its other pointers are used at all.
    bool (PipeCodeGenerator::*has)() const;
    QString (PipeCodeGenerator::*function)() const;
    QString (PipeCodeGenerator::*flag)() const;
    QString (PipeCodeGenerator::*worker)() const;
    QStringList (PipeCodeGenerator::*implementation)() const;
} families[] = {
    {&PipeCodeGenerator::hasSendFunction, &PipeCodeGenerator::sendFunctionName, &PipeCodeGenerator::sendRequestedFlag,
     &PipeCodeGenerator::sendWorkerName, &PipeCodeGenerator::sendImplementation},
    {&PipeCodeGenerator::hasSetFunction, &PipeCodeGenerator::setFunctionName, &PipeCodeGenerator::setRequestedFlag,
     &PipeCodeGenerator::setWorkerName, &PipeCodeGenerator::setImplementation},
    {&PipeCodeGenerator::hasOpenFunction, &PipeCodeGenerator::openFunctionName, &PipeCodeGenerator::openRequestedFlag,
     &PipeCodeGenerator::openWorkerName, &PipeCodeGenerator::openImplementation},
    {&PipeCodeGenerator::hasCloseFunction, &PipeCodeGenerator::closeFunctionName,
     &PipeCodeGenerator::closeRequestedFlag, &PipeCodeGenerator::closeWorkerName,
     &PipeCodeGenerator::closeImplementation},
    {&PipeCodeGenerator::hasReadFunction, &PipeCodeGenerator::readFunctionName, &PipeCodeGenerator::readRequestedFlag,
     &PipeCodeGenerator::readWorkerName, &PipeCodeGenerator::readImplementation},
    {&PipeCodeGenerator::hasAcknowledgeFunction, &PipeCodeGenerator::acknowledgeFunctionName,
     &PipeCodeGenerator::acknowledgeRequestedFlag, &PipeCodeGenerator::acknowledgeWorkerName,
     &PipeCodeGenerator::acknowledgeImplementation},
};

// hasFamily, flagOf, workerOf and implementationOf all dispatch through the same families row.
// Adding a family therefore means adding both an enum value and a row at the matching position.
bool hasFamily(const PipeCodeGenerator &record, Family family)
{
    const auto has = families[family].has;
    return (record.*has)();
}

QString flagOf(const PipeCodeGenerator &record, Family family)
{
    const auto flag = families[family].flag;
    return (record.*flag)();
}

QString workerOf(const PipeCodeGenerator &record, Family family)
{
    const auto worker = families[family].worker;
    return (record.*worker)();
}

QStringList implementationOf(const PipeCodeGenerator &record, Family family)
{
    const auto implementation = families[family].implementation;
    return (record.*implementation)();
}

// services.c keeps the value to send, set or acknowledge with.
bool hasValueVariable(const PipeCodeGenerator &record)
{
    // Acknowledge is included because its generated function stores the error code it is given.
    return record.hasSendFunction() || record.hasSetFunction() || record.hasAcknowledgeFunction();
}

// The flag declarations and services_update_pipes follow declarationOrder. The function bodies
// follow implementationOrder, so read comes before open and close only among the bodies.
const Family declarationOrder[] = {Send, Set, Open, Close, Read, Acknowledge};
const Family implementationOrder[] = {Send, Set, Read, Open, Close, Acknowledge};

// The lines a section makes of every pipe's record, one fresh record per pipe.
QStringList section(const QList<Pipe> &pipes, const std::function<QStringList(const PipeCodeGenerator &)> &linesOf)
{
    // Calls codeFragment() once per pipe, so each callback works on a record of its own. The
    // pipes' order is kept in the output, and a pipe whose callback returns nothing leaves no
    // trace.
    QStringList lines;
    for (const Pipe &pipe : pipes)
        lines << linesOf(pipe.codeFragment());
    return lines;
}

// Every name the generated files give the pipe: its define in the headers
// and, with the source file, its functions, flags, workers and variables.
QStringList identifiersOf(const PipeCodeGenerator &record, bool withSource)
{
    QStringList names = {record.pipeDefineName()};
    // Without the source file only the defines exist, so only they can clash with one another.
    if (!withSource)
        return names;
    // Walks the families in row order and collects the function, flag and worker names of each
    // family the record has. The implementation lines are not names and are left out.
    for (const auto &family : families) {
        if ((record.*family.has)())
            names << (record.*family.function)() << (record.*family.flag)() << (record.*family.worker)();
    }
    // Mirrors the variables that writeSourceFile declares: the size variable exists only alongside
    // the value variable.
    if (hasValueVariable(record)) {
        names << record.valueVariableName();
        if (record.hasSizeParameter())
            names << record.sizeVariableName();
    }
    return names;
}

// Where in a name the first character stands that cannot be part of a C
// identifier (blanks become underscores there); -1 when there is none.
int firstNonIdentifierCharacter(const QString &name)
{
    // Only ASCII letters, digits, "_" and blanks pass, so a non-ASCII letter also stops the scan.
    // "Heart-Rate" returns 5, while an empty name returns -1 and passes.
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != ' ')
            return i;
    }
    return -1;
}

QString characterText(QChar character)
{
    // The code is four hex digits, uppercased, so "-" gives "U+002D". A printable character is
    // also quoted, giving "\"-\" (U+002D)". A character that cannot be printed is shown by its
    // code alone.
    const QString code = QStringLiteral("U+%1").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return character.isPrint() ? QStringLiteral("\"%1\" (%2)").arg(character).arg(code) : code;
}

// The pipe's owner for messages: its service, characteristic and
// descriptor.
QString ownerText(const PipeCodeGenerator &record)
{
    // This text is stored per identifier in checkNames and appears in clash messages. The
    // descriptor part is added only when the pipe has a descriptor name.
    QString text = QStringLiteral("service \"%1\" characteristic \"%2\"").arg(record.serviceName,
                                                                               record.characteristicName);
    if (!record.descriptorName.isEmpty())
        text += QStringLiteral(" descriptor \"%1\"").arg(record.descriptorName);
    return text;
}

} // namespace

bool CodeGenerator::checkNames(AttributeServer *profile, int codeGenVersion)
{
    // The same versions for which writeHeaderFile writes function prototypes. For these, every
    // source-side name is checked as well as the define.
    const bool withSource = codeGenVersion == 0 || codeGenVersion == 2;
    // Maps each generated identifier to the owner text of the first pipe that made it, across all
    // pipes of the profile.
    QHash<QString, QString> owners;
    for (const Pipe &pipe : profile->pipes()) {
        const PipeCodeGenerator record = pipe.codeFragment();
        const struct
        {
            QString what;
            QString name;
        } names[] = {
            {QStringLiteral("service \"%1\"").arg(record.serviceName), record.serviceName},
            {QStringLiteral("characteristic \"%1\" of service \"%2\"").arg(record.characteristicName,
                                                                         record.serviceName),
             record.characteristicName},
            {QStringLiteral("descriptor \"%1\" of characteristic \"%2\" of service \"%3\"")
                 .arg(record.descriptorName, record.characteristicName, record.serviceName),
             record.descriptorName},
        };
        // The first bad character found is logged and reported, and the check returns false at
        // once. Later names and later pipes are not looked at.
        for (const auto &name : names) {
            const int at = firstNonIdentifierCharacter(name.name);
            if (at < 0)
                continue;
            const QString message
                = QStringLiteral("The name of %1 cannot be part of a C name: its character %2 is neither a letter, "
                                 "a digit, a blank nor \"_\".")
                      .arg(name.what, characterText(name.name.at(at)));
            m_log << message << Qt::endl;
            m_helper.reportError(message);
            return false;
        }
        const QString owner = ownerText(record);
        // The first pipe to make a name keeps it, and any later maker fails with a message that
        // names both owners. A name that appears twice in one pipe's own list also fails, naming
        // the same owner twice.
        for (const QString &identifier : identifiersOf(record, withSource)) {
            const auto found = owners.constFind(identifier);
            if (found == owners.cend()) {
                owners.insert(identifier, owner);
                continue;
            }
            const QString message = QStringLiteral("The pipes of %1 and of %2 both make the C name %3: rename one "
                                                   "of them.")
                                        .arg(*found, owner, identifier);
            m_log << message << Qt::endl;
            m_helper.reportError(message);
            return false;
        }
    }
    return true;
}

QString CodeGenerator::readTemplate(const QString &resource)
{
    // If the resource cannot be opened, bytes stays empty. The template is then an empty string
    // and every later replace finds nothing; no error is raised here.
    QFile file(resource);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        bytes = file.readAll();
    // Cuts the text at the first NUL byte, so the bytes "ab\0cd" give "ab". Latin-1 decoding then
    // turns each remaining byte into exactly one character.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes).replace(QStringLiteral("<<StudioRevision>>"), versionText());
}

QString CodeGenerator::commandByteMap(const QList<QList<uchar>> &messages)
{
    // A backslash before each newline keeps the whole map inside one multi-line #define in the
    // generated header.
    const QString lineEnd = QStringLiteral("\\\n");
    QString text = QStringLiteral("{") + lineEnd;
    for (const QList<uchar> &message : messages) {
        // Each message becomes a nested entry of the form {0x00, {bytes...},},.
        text += indent + QStringLiteral("{0x00,") + lineEnd;
        text += indent + indent + QStringLiteral("{") + lineEnd;
        text += indent + indent + indent;
        for (int i = 0; i < message.size(); ++i) {
            // Two lowercase hex digits per byte, each followed by a comma, so 10 gives "0x0a,".
            text += QStringLiteral("0x%1,").arg(uint(message.at(i)), 2, 16, QLatin1Char('0'));
            // Breaks the line after every 20th byte, but not after the last byte. A 40-byte
            // message therefore takes two full lines, and a 20-byte message takes one line with no
            // empty continuation.
            if ((i + 1) % 20 == 0 && i + 1 < message.size())
                text += lineEnd + indent + indent + indent;
        }
        text += lineEnd;
        text += indent + indent + QStringLiteral("},") + lineEnd;
        text += indent + QStringLiteral("},") + lineEnd;
    }
    // With no messages the result is just "{", a continued line, and "}".
    return text + QStringLiteral("}");
}

void CodeGenerator::pipeMappingDefine(int pipeCount, const QList<Pipe> &pipes, QString *header)
{
    QString mapping;
    // With pipes present, every entry line and the opening line end in a backslash, and the final
    // "}\n" ends the macro.
    if (pipeCount >= 1) {
        mapping = QStringLiteral("#define SERVICES_PIPE_TYPE_MAPPING_CONTENT {\\\n");
        for (const Pipe &pipe : pipes)
            mapping += QStringLiteral("  {") + storeOf(pipe) + QStringLiteral(", ") + pipe.wpiTypeName()
                + QStringLiteral("},   \\\n");
        mapping += QStringLiteral("}\n");
    }
    // The placeholder is matched together with its newline. With zero pipes the mapping is empty,
    // so the whole placeholder line disappears.
    header->replace(QStringLiteral("<<PipeTypeMapping>>\n"), mapping);
}

void CodeGenerator::pipeMappingTypedef(QString *text)
{
    *text += linesOf({QStringLiteral("typedef struct"), QStringLiteral("{"),
                      QStringLiteral("  wpi_pipe_store_t  location;"), QStringLiteral("  wpi_pipe_type_t   pipe_type;"),
                      QStringLiteral("} services_pipe_type_mapping_t;")});
}

void CodeGenerator::pipeMappingArray(int pipeCount, const QList<Pipe> &pipes, QString *header)
{
    QString mapping;
    pipeMappingTypedef(&mapping);
    // The typedef is always written, but the array only when there are pipes. The array is sized
    // by NUMBER_OF_PIPES, which writeHeaderFile defines only when the count is at least 1.
    if (pipeCount > 0) {
        QStringList lines = {QString(),
                             QStringLiteral("static services_pipe_type_mapping_t "
                                            "services_pipe_type_mapping[NUMBER_OF_PIPES] ="),
                             QStringLiteral("{")};
        for (const Pipe &pipe : pipes)
            lines << QStringLiteral("  {") + storeOf(pipe) + QStringLiteral(", ") + pipe.wpiTypeName()
                    + QStringLiteral("},");
        lines << QStringLiteral("};");
        mapping += linesOf(lines);
    }
    header->replace(QStringLiteral("<<PipeTypeMapping>>\n"), mapping);
}

QString CodeGenerator::functionPrototypes(AttributeServer *profile)
{
    // The empty first entry puts a blank line before the first declaration block.
    QStringList lines = {QString()};
    // The blocks follow profile->pipes() order, while the defines and the type mapping in the
    // header follow sortedPipes().
    lines << section(profile->pipes(), declarationsOf);
    lines << QStringLiteral("/** @brief function to trig pending transaction on pipes")
          << QStringLiteral(" *  @details This function check for each pipe if it has a pending transaction "
                            "(send/rx_request/ack)")
          << QStringLiteral(" *   and if so executes this transaction.")
          << QStringLiteral(" *   This function should be called in the APP_RUN state of the process function of "
                            "the application.")
          << QStringLiteral(" */") << QStringLiteral("void services_update_pipes(void);");
    return linesOf(lines);
}

bool CodeGenerator::writeHeaderFile(const QString &fileName, const uchar *commands, int length,
                                    AttributeServer *profile, DeviceSettings *gap, int codeGenVersion)
{
    QList<QList<uchar>> messages;
    // The number of messages goes into <<NumberOfSetupMessages>>, and their bytes go into
    // <<CommandByteMap>>.
    splitMessages(commands, length, &messages);

    QString header = readTemplate(QLatin1String(headerTemplate));
    const QList<Pipe> sorted = profile->sortedPipes();
    QString defines;
    // One "#define NAME number" line per pipe, in sorted order. Each line ends in "\n", so an
    // empty profile leaves the placeholder empty.
    for (const Pipe &pipe : sorted) {
        const PipeCodeGenerator record = pipe.codeFragment();
        defines += QStringLiteral("#define ") + record.pipeDefineName() + QLatin1Char(' ')
            + QString::number(record.pipeNumber()) + QLatin1Char('\n');
    }
    header.replace(QStringLiteral("<<PipeInstances>>"), defines);

    const int pipeCount = profile->pipes().size();
    // With zero pipes the placeholder and its newline are removed, so NUMBER_OF_PIPES is never
    // defined. With three pipes it becomes "#define NUMBER_OF_PIPES 3", and the template's own
    // newline stays.
    if (pipeCount < 1)
        header.replace(QStringLiteral("<<NumberofPipes>>\n"), QString());
    else
        header.replace(QStringLiteral("<<NumberofPipes>>"), QStringLiteral("#define NUMBER_OF_PIPES %1").arg(pipeCount));

    // Version 0 gets the typedef and static array form of the mapping; every other version gets it
    // as a macro.
    if (codeGenVersion == 0)
        pipeMappingArray(pipeCount, sorted, &header);
    else
        pipeMappingDefine(pipeCount, sorted, &header);

    // The interval and timeout values are written in lowercase hex after "0x", so 65535 gives
    // 0xffff. The slave latency is written in decimal, and the leading empty entry adds a blank
    // line before the block.
    const QString ppcp = linesOf(
        {QString(),
         QStringLiteral("#define GAP_PPCP_MAX_CONN_INT 0x%1 /**< Maximum connection interval as a multiple of 1.25 "
                        "msec , 0xFFFF means no specific value requested */")
             .arg(lowerHex(gap->maximumConnectionInterval)),
         QStringLiteral("#define GAP_PPCP_MIN_CONN_INT  0x%1 /**< Minimum connection interval as a multiple of 1.25 "
                        "msec , 0xFFFF means no specific maximum*/")
             .arg(lowerHex(gap->minimumConnectionInterval)),
         QStringLiteral("#define GAP_PPCP_SLAVE_LATENCY %1").arg(gap->slaveLatency),
         QStringLiteral("#define GAP_PPCP_CONN_TIMEOUT 0x%1 /** Connection Supervision timeout multiplier as a "
                        "multiple of 10msec, 0xFFFF means no specific value requested */")
             .arg(lowerHex(gap->timeoutMultiplier))});
    header.replace(QStringLiteral("<<PpcpValues>>\n"), ppcp);
    // Versions other than 0 and 2 get no prototypes at all; the placeholder is simply emptied.
    header.replace(QStringLiteral("<<FunctionPrototypes>>"),
                   codeGenVersion == 0 || codeGenVersion == 2 ? functionPrototypes(profile) : QString());
    header.replace(QStringLiteral("<<NumberOfSetupMessages>>"), QString::number(messages.size()));
    header.replace(QStringLiteral("<<CommandByteMap>>"), commandByteMap(messages));
    return writeFile(fileName, header.toLocal8Bit());
}

bool CodeGenerator::writeSourceFile(const QString &fileName, AttributeServer *profile)
{
    QString source = readTemplate(QLatin1String(sourceTemplate));
    // Every section below walks pipes() in the same order, so a pipe's flags, variables, bodies
    // and update checks appear in matching positions.
    const QList<Pipe> pipes = profile->pipes();

    // One static bool per family the pipe has, starting false. services_update_pipes below tests
    // each flag and clears it.
    const QStringList flags = section(pipes, [](const PipeCodeGenerator &record) {
        QStringList lines;
        for (const Family family : declarationOrder) {
            if (hasFamily(record, family))
                lines << QStringLiteral("static bool ") + flagOf(record, family) + QStringLiteral(" = false;");
        }
        return lines;
    });
    const QStringList variables = section(pipes, [](const PipeCodeGenerator &record) {
        QStringList lines;
        if (hasValueVariable(record)) {
            // valueType() is joined straight onto the variable name with no space added between
            // them.
            lines << QStringLiteral("static ") + record.valueType() + record.valueVariableName() + QLatin1Char(';');
            if (record.hasSizeParameter())
                lines << QStringLiteral("static uint8_t ") + record.sizeVariableName() + QLatin1Char(';');
        }
        return lines;
    });
    const QStringList implementations = section(pipes, [](const PipeCodeGenerator &record) {
        QStringList lines;
        for (const Family family : implementationOrder) {
            if (hasFamily(record, family))
                lines << implementationOf(record, family);
        }
        return lines;
    });
    QStringList update = {QStringLiteral("void services_update_pipes(void)"), QStringLiteral("{")};
    // For each flag the generated code is "if(flag) { flag = !(worker()); }". A worker that
    // returns true clears the flag; one that returns false leaves it set, so the work is tried
    // again on the next call.
    update << section(pipes, [](const PipeCodeGenerator &record) {
        QStringList lines;
        for (const Family family : declarationOrder) {
            if (!hasFamily(record, family))
                continue;
            lines << sourceIndent + QStringLiteral("if(%1)").arg(flagOf(record, family))
                  << sourceIndent + QStringLiteral("{")
                  << sourceIndent + sourceIndent
                         + QStringLiteral("%1 = !(%2());").arg(flagOf(record, family), workerOf(record, family))
                  << sourceIndent + QStringLiteral("}");
        }
        return lines;
    });
    update << QStringLiteral("}");

    // Each section is joined with "\n" after every line before it replaces its placeholder.
    source.replace(QStringLiteral("<<PipeInstances>>"), linesOf(flags));
    source.replace(QStringLiteral("<<PipeVariables>>"), linesOf(variables));
    source.replace(QStringLiteral("<<PipeFunctionImplementations>>"), linesOf(implementations));
    source.replace(QStringLiteral("<<ServicesUpdatePipe>>"), linesOf(update));
    // The finished text is encoded with toLocal8Bit before it is written.
    return writeFile(fileName, source.toLocal8Bit());
}
