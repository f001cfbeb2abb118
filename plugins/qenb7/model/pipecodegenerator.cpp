/*
 * Turns the facts about one pipe into C text: the naming helpers build every identifier from
 * baseName, nameSuffix and functionSuffix, the has*Function tests pick which operation families a
 * pipe type gets, and valueKind, read from a presentationFormatTypes row, decides the value
 * parameter's type, size argument and documentation. The *Implementation methods assemble a worker
 * and a public function through frame, and the read, open and close families share one
 * test-action-fallback worker layout through requestImplementation. Every method only reads the
 * fields, so once they are filled the calls can come in any order.
 */
#include "pipecodegenerator.h"

#include "presentationformat.h"

namespace {

// Replaces each blank in a copy with an underscore and leaves every other character as it is, e.g.
// "Heart Rate" gives "Heart_Rate".
QString underscored(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Any index outside the table falls back to the closing row, which has no C type and 0 bits, so
// valueKind then reports 2 (variable size) instead of reading past the array.
const PresentationFormatType &formatRow(int index)
{
    if (index < 0 || index >= presentationFormatTypeCount)
        return presentationFormatTypes[presentationFormatTypeCount];
    return presentationFormatTypes[index];
}

// The worker and public function around a body, as every family has them:
// "static bool <worker>(void)", "{", body, "}", an empty line, the public
// head, "{", its body and "}".
QStringList frame(const QString &worker, const QStringList &workerBody, const QString &publicHead,
                  const QStringList &publicBody)
{
    QStringList lines;
    lines << QStringLiteral("static bool ") + worker + QStringLiteral("(void)") << QStringLiteral("{");
    lines << workerBody;
    // The null QString becomes the empty line between the worker and the public function.
    lines << QStringLiteral("}") << QString() << publicHead << QStringLiteral("{");
    lines << publicBody;
    lines << QStringLiteral("}");
    return lines;
}

// The shared layout of the read, open and close families.
QStringList requestImplementation(const QString &worker, const QString &test, const QString &action,
                                  const QString &fallback, const QString &publicName, const QString &flag)
{
    // The worker returns the library call's result when the test holds and the fallback otherwise;
    // the public function only raises the flag and calls services_update_pipes.
    return frame(worker,
                 {QStringLiteral("  ") + test, QStringLiteral("  {"), QStringLiteral("    ") + action,
                  QStringLiteral("  }"), QStringLiteral("  ") + fallback},
                 QStringLiteral("void %1(void)").arg(publicName),
                 {QStringLiteral("  %1 = true;").arg(flag), QStringLiteral("  services_update_pipes();")});
}

} // namespace

QString PipeCodeGenerator::nameStem(const QString &name)
{
    // Example: "Client Characteristic Configuration" gives "client_characteristic_configuration";
    // names that differ only in case share a stem.
    return underscored(name.toLower());
}

QString PipeCodeGenerator::nameSuffix() const
{
    // Example: instanceSuffix "1", descriptorName "User Description" and an empty descriptorSuffix
    // give "_1_user_description"; a descriptor suffix is only added together with a descriptor
    // name.
    QString suffix;
    if (!instanceSuffix.isEmpty())
        suffix += QLatin1Char('_') + instanceSuffix;
    if (!descriptorName.isEmpty()) {
        suffix += QLatin1Char('_') + nameStem(descriptorName);
        if (!descriptorSuffix.isEmpty())
            suffix += QLatin1Char('_') + descriptorSuffix;
    }
    return suffix;
}

QString PipeCodeGenerator::functionSuffix() const
{
    QString suffix;
    // The _REQ test runs second, so it wins for a type name that holds both markers; RX_ACK_AUTO
    // also contains ACK and gets "_ack".
    if (typeName.contains(QLatin1String("ACK")))
        suffix = QStringLiteral("_ack");
    if (typeName.contains(QLatin1String("_REQ")))
        suffix = QStringLiteral("_req");
    return suffix + nameSuffix();
}

QString PipeCodeGenerator::baseName() const
{
    // Example: service "Heart Rate" and characteristic "Measurement" give
    // "heart_rate_measurement".
    return nameStem(serviceName + QLatin1Char(' ') + characteristicName);
}

QString PipeCodeGenerator::pipeDefineName() const
{
    // The final toUpper also raises the lower-case stems from nameSuffix, e.g. "Heart Rate",
    // "Measurement", TX and suffix "_1" give "PIPE_HEART_RATE_MEASUREMENT_TX_1".
    return (QStringLiteral("PIPE_") + underscored(serviceName.toUpper()) + QLatin1Char('_')
            + underscored(characteristicName.toUpper()) + QLatin1Char('_') + typeName + nameSuffix())
        .toUpper();
}

QString PipeCodeGenerator::sendFunctionName() const
{
    // Send and set names carry functionSuffix, read and acknowledge names only nameSuffix, so a
    // TX_ACK pipe gives "services_send_heart_rate_measurement_ack".
    return QStringLiteral("services_send_%1").arg(baseName() + functionSuffix());
}

QString PipeCodeGenerator::setFunctionName() const
{
    return QStringLiteral("services_set_%1").arg(baseName() + functionSuffix());
}

QString PipeCodeGenerator::readFunctionName() const
{
    return QStringLiteral("services_read_%1%2").arg(baseName(), nameSuffix());
}

QString PipeCodeGenerator::acknowledgeFunctionName() const
{
    return QStringLiteral("services_acknowledge_%1%2").arg(baseName(), nameSuffix());
}

QString PipeCodeGenerator::openFunctionName() const
{
    // The lower-cased type comes before the base name, e.g.
    // "services_open_rx_ack_auto_heart_rate_measurement" for an RX_ACK_AUTO pipe.
    return QStringLiteral("services_open_%1_%2%3").arg(typeName.toLower(), baseName(), nameSuffix());
}

QString PipeCodeGenerator::closeFunctionName() const
{
    return QStringLiteral("services_close_%1_%2%3").arg(typeName.toLower(), baseName(), nameSuffix());
}

bool PipeCodeGenerator::hasSendFunction() const
{
    // TX, TX_ACK and TX_SIGN qualify; any type name containing REQ is left out.
    return typeName.contains(QLatin1String("TX")) && !typeName.contains(QLatin1String("REQ"));
}

bool PipeCodeGenerator::hasSetFunction() const
{
    // Only a local SET pipe gets a set function; a remote one gets none.
    return isLocal && typeName.contains(QLatin1String("SET")) && !typeName.contains(QLatin1String("REQ"));
}

bool PipeCodeGenerator::hasReadFunction() const
{
    return !isLocal && typeName.contains(QLatin1String("RX_REQ"));
}

bool PipeCodeGenerator::hasOpenFunction() const
{
    // RX, RX_ACK, RX_ACK_AUTO and RX_SIGN qualify on the remote side; RX_REQ is left to
    // hasReadFunction.
    return !isLocal && typeName.contains(QLatin1String("RX")) && !typeName.contains(QLatin1String("REQ"));
}

bool PipeCodeGenerator::hasCloseFunction() const
{
    // Open and close always come as a pair.
    return hasOpenFunction();
}

bool PipeCodeGenerator::hasAcknowledgeFunction() const
{
    // The second test is needed because "RX_ACK_AUTO" also contains "RX_ACK"; there is no side
    // test, so local and remote RX_ACK pipes both qualify.
    return typeName.contains(QLatin1String("RX_ACK")) && !typeName.contains(QLatin1String("RX_ACK_AUTO"));
}

int PipeCodeGenerator::valueKind() const
{
    // The order of the tests decides: a C type wins over the bit count, so 48- to 128-bit and
    // float rows, which have bits but no C type, yield 1, while utf8s, struct and the closing row
    // with 0 bits yield 2. Example: row 5 (uint16) has "uint16_t" and yields 3.
    if (!usePresentationFormat)
        return 0;
    const PresentationFormatType &row = formatRow(formatIndex);
    if (row.cType[0] != '\0')
        return 3;
    if (row.bits <= 0)
        return 2;
    return 1;
}

bool PipeCodeGenerator::hasSizeParameter() const
{
    // The acknowledge function takes only an error code, so it never has a size.
    if (hasAcknowledgeFunction())
        return false;
    switch (valueKind()) {
    case 0:
        // Without a presentation format only a one-byte characteristic passes its value directly;
        // maxDataLength 20 adds "int size", and so does 0.
        return maxDataLength != 1;
    case 2:
        return true;
    default:
        return false;
    }
}

QString PipeCodeGenerator::valueType() const
{
    // The acknowledged value is the error code byte, whatever the format.
    if (hasAcknowledgeFunction())
        return QStringLiteral("unsigned char ");
    switch (valueKind()) {
    case 0:
        return hasSizeParameter() ? QStringLiteral("void *") : QStringLiteral("uint8_t ");
    case 1:
    case 2:
        return QStringLiteral("void *");
    case 3:
        // The trailing blank lets parameterList append "src" directly and gives sizeExpression
        // "sizeof(uint16_t )".
        return QStringLiteral("%1 ").arg(QLatin1String(formatRow(formatIndex).cType));
    default:
        return QString();
    }
}

QString PipeCodeGenerator::parameterList() const
{
    switch (valueKind()) {
    case 0:
        // Example: raw bytes with maxDataLength 1 give "uint8_t src", with 20 give "void *src, int
        // size".
        return (hasSizeParameter() ? QStringLiteral("%1src, int size") : QStringLiteral("%1src")).arg(valueType());
    case 1:
    case 3:
        return QStringLiteral("%1src").arg(valueType());
    case 2:
        return QStringLiteral("void *src, int size");
    default:
        return QString();
    }
}

QStringList PipeCodeGenerator::sendParameterDoc() const
{
    // Built for every kind, but only kinds 0 and 2 return it.
    const QString sizeLine = QStringLiteral(" *  @param size the number of bytes to send. Maximum size is %1")
                                 .arg(maxDataLength);
    // formatRow keeps this lookup defined even when no presentation format is used or the index is
    // out of range.
    const QString description = QLatin1String(formatRow(formatIndex).description);
    switch (valueKind()) {
    case 0:
        // A maxDataLength of 0 or 1 gets the single-value line; longer raw data is documented as a
        // buffer with a size.
        if (maxDataLength <= 1)
            return {QStringLiteral(" *  @param src the value to send")};
        return {QStringLiteral(" *  @param src source buffer to send data from"), sizeLine};
    case 1:
        return {QStringLiteral(" *  @param src poiner to a buffer containg data to send."),
                QStringLiteral(" *           Since the presentation format is %1, ").arg(description),
                QStringLiteral(" *           the size is set to %1 byte(s)").arg(maxDataLength)};
    case 2:
        return {QStringLiteral(" *  @param src source buffer to send data from."),
                QStringLiteral(" *             Presentation format: %1").arg(description), sizeLine};
    case 3:
        return {QStringLiteral(" *  @param src the value to send")};
    default:
        return {};
    }
}

QString PipeCodeGenerator::sendRequestedFlag() const
{
    // Example: a TX_ACK pipe of "Heart Rate"/"Measurement" gives
    // "is_heart_rate_measurement_ack_send_requested".
    return QStringLiteral("is_") + baseName() + functionSuffix() + QStringLiteral("_send_requested");
}

QString PipeCodeGenerator::setRequestedFlag() const
{
    return QStringLiteral("is_") + baseName() + functionSuffix() + QStringLiteral("_set_requested");
}

QString PipeCodeGenerator::openRequestedFlag() const
{
    // Here the name suffix comes before the lower-cased type, e.g.
    // "is_heart_rate_measurement_rx_open_requested".
    return QStringLiteral("is_") + baseName() + nameSuffix() + QLatin1Char('_') + typeName.toLower()
        + QStringLiteral("_open_requested");
}

QString PipeCodeGenerator::closeRequestedFlag() const
{
    return QStringLiteral("is_") + baseName() + nameSuffix() + QLatin1Char('_') + typeName.toLower()
        + QStringLiteral("_close_requested");
}

QString PipeCodeGenerator::readRequestedFlag() const
{
    return QStringLiteral("is_") + baseName() + nameSuffix() + QStringLiteral("_request_requested");
}

QString PipeCodeGenerator::acknowledgeRequestedFlag() const
{
    // In this flag the name suffix follows "_acknowledge_requested" instead of preceding it.
    return QStringLiteral("is_") + baseName() + QStringLiteral("_acknowledge_requested") + nameSuffix();
}

QString PipeCodeGenerator::sendWorkerName() const
{
    return QStringLiteral("%1_update_send%2").arg(baseName(), functionSuffix());
}

QString PipeCodeGenerator::setWorkerName() const
{
    return QStringLiteral("%1_update_set%2").arg(baseName(), functionSuffix());
}

QString PipeCodeGenerator::openWorkerName() const
{
    // Open and close workers carry functionSuffix, so an RX_ACK pipe's open worker is
    // "heart_rate_measurement_open_ack".
    return QStringLiteral("%1_open%2").arg(baseName(), functionSuffix());
}

QString PipeCodeGenerator::closeWorkerName() const
{
    return QStringLiteral("%1_close%2").arg(baseName(), functionSuffix());
}

QString PipeCodeGenerator::readWorkerName() const
{
    return QStringLiteral("%1_request%2").arg(baseName(), nameSuffix());
}

QString PipeCodeGenerator::acknowledgeWorkerName() const
{
    return QStringLiteral("%1_acknowledge%2").arg(baseName(), nameSuffix());
}

QString PipeCodeGenerator::valueVariableName() const
{
    // An RX_ACK pipe's variable holds the error code for acknowledgeImplementation and ends in
    // "error_code" instead of "rx_ack"; other types use their lower-cased type name, e.g.
    // "heart_rate_measurement_tx".
    return underscored(serviceName + QLatin1Char(' ') + characteristicName).toLower() + QLatin1Char('_')
        + (typeName == QLatin1String("RX_ACK") ? QStringLiteral("error_code") : typeName.toLower()) + nameSuffix();
}

QString PipeCodeGenerator::sizeVariableName() const
{
    return valueVariableName() + QStringLiteral("_size");
}

QString PipeCodeGenerator::sizeExpression() const
{
    switch (valueKind()) {
    case 0:
        // Matches hasSizeParameter: only a one-byte raw value uses the literal 1.
        return maxDataLength == 1 ? QStringLiteral("1") : sizeVariableName();
    case 1:
        // A fixed-size format without a C type sends maxDataLength bytes, e.g. "6" for a six-byte
        // uint48 characteristic.
        return QString::number(maxDataLength);
    case 2:
        return sizeVariableName();
    case 3:
        return QStringLiteral("sizeof(%1)").arg(valueType());
    default:
        return QString();
    }
}

QString PipeCodeGenerator::dataArgument() const
{
    // A buffer is passed as the pointer itself and a scalar by address; a row with asBuffer set
    // also counts as a buffer without a size parameter.
    const bool buffer = hasSizeParameter() || (usePresentationFormat && formatRow(formatIndex).asBuffer);
    // The value is marker %2 because the caller fills %1, %2 and %3 in one three-argument arg
    // call: pipe define, value variable and size.
    return buffer ? QStringLiteral("(void*)%2") : QStringLiteral("(void*)&%2");
}

QStringList PipeCodeGenerator::sendImplementation() const
{
    const QString call = QStringLiteral("    return(lib_wpi_send_data(%1, ") + dataArgument()
        + QStringLiteral(", %3));");
    // For a sample that is not the freshest, a pending send is never overwritten: the public
    // function first lets services_update_pipes try to flush it, stores the new value only if the
    // flag has cleared, and otherwise returns false.
    QStringList pending = {QStringLiteral("  if (false == is_freshest_sample)"), QStringLiteral("  {"),
                           QStringLiteral("    if (true == %1)").arg(sendRequestedFlag()), QStringLiteral("    {"),
                           QStringLiteral("      services_update_pipes();"), QStringLiteral("    }"),
                           QStringLiteral("    if (false == %1)").arg(sendRequestedFlag()), QStringLiteral("    {")};
    if (hasSizeParameter())
        pending << QStringLiteral("      %1 = size;").arg(sizeVariableName());
    pending << QStringLiteral("      %1 = src;").arg(valueVariableName())
            << QStringLiteral("      %1 = true;").arg(sendRequestedFlag())
            << QStringLiteral("      services_update_pipes();") << QStringLiteral("      return(true);")
            << QStringLiteral("    }") << QStringLiteral("    return(false);") << QStringLiteral("  }")
            << QStringLiteral("  else") << QStringLiteral("  {");
    // A freshest sample replaces any pending value at once and always returns true.
    if (hasSizeParameter())
        pending << QStringLiteral("    %1 = size;").arg(sizeVariableName());
    pending << QStringLiteral("    %1 = src;").arg(valueVariableName())
            << QStringLiteral("    %1 = true;").arg(sendRequestedFlag())
            << QStringLiteral("    services_update_pipes();") << QStringLiteral("    return(true);")
            << QStringLiteral("  }");
    // The worker hands the pending value to lib_wpi_send_data only when the pipe is available, and
    // returns false otherwise.
    return frame(sendWorkerName(),
                 {QStringLiteral("  if (lib_wpi_is_pipe_available(%1))").arg(pipeDefineName()), QStringLiteral("  {"),
                  call.arg(pipeDefineName(), valueVariableName(), sizeExpression()), QStringLiteral("  }"),
                  QStringLiteral("  return(false);")},
                 QStringLiteral("bool %1(%2, bool is_freshest_sample)").arg(sendFunctionName(), parameterList()),
                 pending);
}

QStringList PipeCodeGenerator::setImplementation() const
{
    const QString call = QStringLiteral("  return(lib_wpi_set_local_data(%1, ") + dataArgument()
        + QStringLiteral(", %3));");
    QStringList body;
    if (hasSizeParameter())
        body << QStringLiteral("  %1 = size;").arg(sizeVariableName());
    body << QStringLiteral("  %1 = src;").arg(valueVariableName())
         << QStringLiteral("  %1 = true;").arg(setRequestedFlag()) << QStringLiteral("  services_update_pipes();");
    // Unlike send, the set worker calls lib_wpi_set_local_data without an availability test, and
    // the public function always overwrites the pending value.
    return frame(setWorkerName(), {call.arg(pipeDefineName(), valueVariableName(), sizeExpression())},
                 QStringLiteral("void %1(%2)").arg(setFunctionName(), parameterList()), body);
}

QStringList PipeCodeGenerator::openImplementation() const
{
    // A closed pipe is opened; otherwise the worker reports whether the pipe is already available.
    return requestImplementation(
        openWorkerName(), QStringLiteral("if (lib_wpi_is_pipe_closed(%1))").arg(pipeDefineName()),
        QStringLiteral("return(lib_wpi_open_remote_pipe(%1)); ").arg(pipeDefineName()),
        QStringLiteral("return(lib_wpi_is_pipe_available(%1)); ").arg(pipeDefineName()), openFunctionName(),
        openRequestedFlag());
}

QStringList PipeCodeGenerator::closeImplementation() const
{
    // An available pipe is closed through the library; otherwise the worker reports success when
    // the pipe is already unavailable.
    return requestImplementation(
        closeWorkerName(), QStringLiteral("if (lib_wpi_is_pipe_available(%1))").arg(pipeDefineName()),
        QStringLiteral("return(lib_wpi_close_remote_pipe(%1)); ").arg(pipeDefineName()),
        QStringLiteral("return(!lib_wpi_is_pipe_available(%1)); ").arg(pipeDefineName()), closeFunctionName(),
        closeRequestedFlag());
}

QStringList PipeCodeGenerator::readImplementation() const
{
    // Data is only requested from an available pipe; otherwise the worker returns false.
    return requestImplementation(
        readWorkerName(), QStringLiteral("if (lib_wpi_is_pipe_available(%1))").arg(pipeDefineName()),
        QStringLiteral("return(lib_wpi_request_data(%1));").arg(pipeDefineName()), QStringLiteral("return(false);"),
        readFunctionName(), readRequestedFlag());
}

QStringList PipeCodeGenerator::acknowledgeImplementation() const
{
    // A nonzero stored error code is sent as a NACK carrying that code and zero as a plain ACK; an
    // unavailable pipe gives false. The public function stores the code before calling
    // services_update_pipes, so the worker sees it.
    return frame(acknowledgeWorkerName(),
                 {QStringLiteral("  if (lib_wpi_is_pipe_available(%1))").arg(pipeDefineName()), QStringLiteral("  {"),
                  QStringLiteral("    if (%1 != 0x00)").arg(valueVariableName()), QStringLiteral("    {"),
                  QStringLiteral("      return(lib_wpi_send_nack(%1, %2));").arg(pipeDefineName(), valueVariableName()),
                  QStringLiteral("    }"), QStringLiteral("    else"), QStringLiteral("    {"),
                  QStringLiteral("      return(lib_wpi_send_ack(%1));").arg(pipeDefineName()), QStringLiteral("    }"),
                  QStringLiteral("  }"), QStringLiteral("  else"), QStringLiteral("  {"),
                  QStringLiteral("      return(false);"), QStringLiteral("  }")},
                 QStringLiteral("void %1(const unsigned char error_code)").arg(acknowledgeFunctionName()),
                 {QStringLiteral("  %1 = true;").arg(acknowledgeRequestedFlag()),
                  QStringLiteral("  %1 = error_code;").arg(valueVariableName()),
                  QStringLiteral("  services_update_pipes();")});
}
