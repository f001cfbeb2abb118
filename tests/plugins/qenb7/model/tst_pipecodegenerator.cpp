// The pipe code record: the C identifiers it makes of a pipe's names, which
// operation families a pipe type gets on each side, the value's kind, type,
// parameters and documentation, and the lines of each family's functions.

#include "pipe.h"
#include "pipecodegenerator.h"
#include "presentationformat.h"

#include <QtTest>

#include <functional>

namespace {

using Text = std::function<QString(const PipeCodeGenerator &)>;

// Builds a bare record from a pipe's names, type and side. The descriptor name and both suffixes
// default to null strings, and each field is set directly on a default-constructed
// PipeCodeGenerator, so rows can leave out what they do not use.
PipeCodeGenerator record(const QString &service, const QString &characteristic, const QString &type, bool local,
                         const QString &instanceSuffix = QString(), const QString &descriptor = QString(),
                         const QString &descriptorSuffix = QString())
{
    PipeCodeGenerator r;
    r.serviceName = service;
    r.characteristicName = characteristic;
    r.typeName = type;
    r.isLocal = local;
    r.instanceSuffix = instanceSuffix;
    r.descriptorName = descriptor;
    r.descriptorSuffix = descriptorSuffix;
    // Every record starts with a one-byte value, so the names and families rows see the one-byte
    // case; values rows replace the length through withValue.
    r.maxDataLength = 1;
    return r;
}

// The record with a value: maxDataLength and, for a format code other than
// 0, a presentation format.
PipeCodeGenerator withValue(PipeCodeGenerator r, int maxDataLength, int formatCode = 0)
{
    r.maxDataLength = maxDataLength;
    // A format code of 0 turns the presentation format off; any other code turns it on, even if no
    // table entry carries that code.
    r.usePresentationFormat = formatCode != 0;
    // Scans the format table for the entry whose code equals formatCode and stores its position.
    // With no match, formatIndex keeps whatever the incoming record held; with several matches,
    // the last one wins.
    for (int index = 0; index < presentationFormatTypeCount; ++index) {
        if (presentationFormatTypes[index].code == formatCode)
            r.formatIndex = index;
    }
    return r;
}

// Maps a name from the "name" column to the member that builds it, so one data-driven slot checks
// every name generator. The function-local static is built on the first call and shared by all
// rows.
const QMap<QString, Text> &texts()
{
    static const QMap<QString, Text> map = {
        {"pipeDefineName", &PipeCodeGenerator::pipeDefineName},
        {"sendFunctionName", &PipeCodeGenerator::sendFunctionName},
        {"setFunctionName", &PipeCodeGenerator::setFunctionName},
        {"readFunctionName", &PipeCodeGenerator::readFunctionName},
        {"acknowledgeFunctionName", &PipeCodeGenerator::acknowledgeFunctionName},
        {"openFunctionName", &PipeCodeGenerator::openFunctionName},
        {"closeFunctionName", &PipeCodeGenerator::closeFunctionName},
        {"sendRequestedFlag", &PipeCodeGenerator::sendRequestedFlag},
        {"setRequestedFlag", &PipeCodeGenerator::setRequestedFlag},
        {"openRequestedFlag", &PipeCodeGenerator::openRequestedFlag},
        {"closeRequestedFlag", &PipeCodeGenerator::closeRequestedFlag},
        {"readRequestedFlag", &PipeCodeGenerator::readRequestedFlag},
        {"acknowledgeRequestedFlag", &PipeCodeGenerator::acknowledgeRequestedFlag},
        {"sendWorkerName", &PipeCodeGenerator::sendWorkerName},
        {"setWorkerName", &PipeCodeGenerator::setWorkerName},
        {"openWorkerName", &PipeCodeGenerator::openWorkerName},
        {"closeWorkerName", &PipeCodeGenerator::closeWorkerName},
        {"readWorkerName", &PipeCodeGenerator::readWorkerName},
        {"acknowledgeWorkerName", &PipeCodeGenerator::acknowledgeWorkerName},
        {"valueVariableName", &PipeCodeGenerator::valueVariableName},
        {"sizeVariableName", &PipeCodeGenerator::sizeVariableName},
        {"baseName", &PipeCodeGenerator::baseName},
        {"nameSuffix", &PipeCodeGenerator::nameSuffix},
        {"functionSuffix", &PipeCodeGenerator::functionSuffix},
    };
    return map;
}

} // namespace

// Lets PipeCodeGenerator travel in a QVariant, which QTest::addColumn and QFETCH need to carry
// whole records through the data rows.
Q_DECLARE_METATYPE(PipeCodeGenerator)

class tst_PipeCodeGenerator : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills a table of rows, and Qt Test runs the slot of the same name without
    // the suffix once per row.
    void names_data();
    void names();
    void families_data();
    void families();
    void values_data();
    void values();
    void implementations_data();
    void implementations();
};

void tst_PipeCodeGenerator::names_data()
{
    // The three columns are a record, a key of texts() and the exact string that key must yield
    // for that record.
    QTest::addColumn<PipeCodeGenerator>("pipe");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // A local TX_ACK pipe with no suffixes. The define joins "PIPE_", service, characteristic and
    // type, with blanks turned to underscores and all in capitals: "Heart Rate" and "Heart Rate
    // Measurement" give PIPE_HEART_RATE_HEART_RATE_MEASUREMENT_TX_ACK. Send and flag names use the
    // lower-case base with "_ack" as suffix, while the worker puts it after "update_send".
    const PipeCodeGenerator txAck = record("Heart Rate", "Heart Rate Measurement", "TX_ACK", true);
    QTest::newRow("TX_ACK define") << txAck << "pipeDefineName" << "PIPE_HEART_RATE_HEART_RATE_MEASUREMENT_TX_ACK";
    QTest::newRow("TX_ACK function suffix") << txAck << "functionSuffix" << "_ack";
    QTest::newRow("TX_ACK send") << txAck << "sendFunctionName"
                                 << "services_send_heart_rate_heart_rate_measurement_ack";
    QTest::newRow("TX_ACK flag") << txAck << "sendRequestedFlag"
                                 << "is_heart_rate_heart_rate_measurement_ack_send_requested";
    QTest::newRow("TX_ACK worker") << txAck << "sendWorkerName" << "heart_rate_heart_rate_measurement_update_send_ack";
    QTest::newRow("TX_ACK variable") << txAck << "valueVariableName" << "heart_rate_heart_rate_measurement_tx_ack";

    // Instance suffix "1". baseName stays bare; the define and value variable put "_1" after the
    // type, send and flag names put it right after the base, and the worker ends with it. The size
    // variable adds "_size" after the suffixed value variable.
    const PipeCodeGenerator second = record("Heart Rate", "Heart Rate Measurement", "TX", true, "1");
    QTest::newRow("second instance base") << second << "baseName" << "heart_rate_heart_rate_measurement";
    QTest::newRow("second instance define") << second << "pipeDefineName"
                                            << "PIPE_HEART_RATE_HEART_RATE_MEASUREMENT_TX_1";
    QTest::newRow("second instance send") << second << "sendFunctionName"
                                          << "services_send_heart_rate_heart_rate_measurement_1";
    QTest::newRow("second instance flag") << second << "sendRequestedFlag"
                                          << "is_heart_rate_heart_rate_measurement_1_send_requested";
    QTest::newRow("second instance worker") << second << "sendWorkerName"
                                            << "heart_rate_heart_rate_measurement_update_send_1";
    QTest::newRow("second instance variable") << second << "valueVariableName"
                                              << "heart_rate_heart_rate_measurement_tx_1";
    QTest::newRow("second instance size") << second << "sizeVariableName"
                                          << "heart_rate_heart_rate_measurement_tx_1_size";

    // A remote RX_REQ pipe of a descriptor. The descriptor name becomes nameSuffix, in lower case
    // with underscores, and functionSuffix puts "_req" before it. The read function and its flag
    // carry the name suffix but no type, and the worker places "request" between base and suffix.
    const PipeCodeGenerator configuration
        = record("Weight Scale", "Weight", "RX_REQ", false, QString(), "Client Characteristic Configuration");
    QTest::newRow("descriptor suffix") << configuration << "nameSuffix" << "_client_characteristic_configuration";
    QTest::newRow("descriptor define") << configuration << "pipeDefineName"
                                       << "PIPE_WEIGHT_SCALE_WEIGHT_RX_REQ_CLIENT_CHARACTERISTIC_CONFIGURATION";
    QTest::newRow("RX_REQ function suffix") << configuration << "functionSuffix"
                                            << "_req_client_characteristic_configuration";
    QTest::newRow("read") << configuration << "readFunctionName"
                          << "services_read_weight_scale_weight_client_characteristic_configuration";
    QTest::newRow("read flag") << configuration << "readRequestedFlag"
                               << "is_weight_scale_weight_client_characteristic_configuration_request_requested";
    QTest::newRow("read worker") << configuration << "readWorkerName"
                                 << "weight_scale_weight_request_client_characteristic_configuration";

    // Instance suffix "2", descriptor "Trigger" and descriptor suffix "3" join as "_2" +
    // "_trigger" + "_3" in that order. Open and close names put "rx_ack" before the base, their
    // flags put the type after the suffix, and the workers put "open_ack" or "close_ack" between
    // base and suffix.
    const PipeCodeGenerator rxAck = record("Alert", "Level", "RX_ACK", false, "2", "Trigger", "3");
    QTest::newRow("both suffixes") << rxAck << "nameSuffix" << "_2_trigger_3";
    QTest::newRow("open") << rxAck << "openFunctionName" << "services_open_rx_ack_alert_level_2_trigger_3";
    QTest::newRow("close") << rxAck << "closeFunctionName" << "services_close_rx_ack_alert_level_2_trigger_3";
    QTest::newRow("open flag") << rxAck << "openRequestedFlag" << "is_alert_level_2_trigger_3_rx_ack_open_requested";
    QTest::newRow("close flag") << rxAck << "closeRequestedFlag"
                                << "is_alert_level_2_trigger_3_rx_ack_close_requested";
    QTest::newRow("open worker") << rxAck << "openWorkerName" << "alert_level_open_ack_2_trigger_3";
    QTest::newRow("close worker") << rxAck << "closeWorkerName" << "alert_level_close_ack_2_trigger_3";
    QTest::newRow("acknowledge") << rxAck << "acknowledgeFunctionName"
                                 << "services_acknowledge_alert_level_2_trigger_3";
    // Unlike the send, set, read, open and close flags, where the suffix comes before the verb,
    // the acknowledge flag puts it after "acknowledge_requested".
    QTest::newRow("acknowledge flag: suffix last") << rxAck << "acknowledgeRequestedFlag"
                                                   << "is_alert_level_acknowledge_requested_2_trigger_3";
    QTest::newRow("acknowledge worker") << rxAck << "acknowledgeWorkerName" << "alert_level_acknowledge_2_trigger_3";
    // An RX_ACK variable holds the error code for the acknowledgement. It is named base +
    // "_error_code" + suffix instead of base + type.
    QTest::newRow("RX_ACK variable: the error code") << rxAck << "valueVariableName"
                                                     << "alert_level_error_code_2_trigger_3";
    // RX_ACK_AUTO gets no error-code name; its variable follows the ordinary base + type form.
    QTest::newRow("RX_ACK_AUTO variable") << record("Alert", "Level", "RX_ACK_AUTO", false) << "valueVariableName"
                                          << "alert_level_rx_ack_auto";

    // Only blanks and letter case change. Hyphens, parentheses and digits pass into the names as
    // they are, and the two blanks in "3D  Pos" give two underscores, "3D__POS".
    const PipeCodeGenerator odd = record("Glucose-Meter (v2)", "3D  Pos", "SET", true);
    QTest::newRow("other characters pass: define") << odd << "pipeDefineName" << "PIPE_GLUCOSE-METER_(V2)_3D__POS_SET";
    QTest::newRow("other characters pass: set") << odd << "setFunctionName" << "services_set_glucose-meter_(v2)_3d__pos";
    QTest::newRow("other characters pass: set flag") << odd << "setRequestedFlag"
                                                     << "is_glucose-meter_(v2)_3d__pos_set_requested";
    QTest::newRow("other characters pass: set worker") << odd << "setWorkerName"
                                                       << "glucose-meter_(v2)_3d__pos_update_set";
    QTest::newRow("other characters pass: variable") << odd << "valueVariableName"
                                                     << "glucose-meter_(v2)_3d__pos_set";

    // The device-name pipe runs through the same generator via Pipe::codeFragment, with "Gap" and
    // "Device name" as its service and characteristic names.
    const PipeCodeGenerator deviceName = Pipe::deviceNamePipe().codeFragment();
    QTest::newRow("device name define") << deviceName << "pipeDefineName" << "PIPE_GAP_DEVICE_NAME_SET";
    QTest::newRow("device name set") << deviceName << "setFunctionName" << "services_set_gap_device_name";
    QTest::newRow("device name flag") << deviceName << "setRequestedFlag" << "is_gap_device_name_set_requested";
    QTest::newRow("device name variable") << deviceName << "valueVariableName" << "gap_device_name_set";
    QTest::newRow("device name worker") << deviceName << "setWorkerName" << "gap_device_name_update_set";
}

void tst_PipeCodeGenerator::names()
{
    QFETCH(PipeCodeGenerator, pipe);
    QFETCH(QString, name);
    QFETCH(QString, text);

    // Checked first so that a misspelt name column fails with that name printed. Without it,
    // texts().value would return an empty std::function, and calling that throws
    // std::bad_function_call.
    QVERIFY2(texts().contains(name), qPrintable(name));
    QCOMPARE(texts().value(name)(pipe), text);
}

void tst_PipeCodeGenerator::families_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("families"); // s send, t set, o open, c close, r read, a acknowledge

    // Each row gives the families of one type on the local and the remote side, as letters in the
    // legend's order. Remote RX, RX_ACK, RX_ACK_AUTO and RX_SIGN gain open and close, RX_ACK adds
    // acknowledge on both sides, and BROADCAST and TX_REQ get none on either side.
    const struct
    {
        const char *type;
        const char *local;
        const char *remote;
    } rows[] = {
        {"BROADCAST", "", ""},   {"TX", "s", "s"},      {"TX_ACK", "s", "s"}, {"TX_SIGN", "s", "s"},
        {"TX_REQ", "", ""},      {"RX", "", "oc"},      {"RX_ACK", "a", "oca"}, {"RX_ACK_AUTO", "", "oc"},
        {"RX_SIGN", "", "oc"},   {"RX_REQ", "", "r"},   {"SET", "t", ""},
    };
    // Two rows per type, named like "TX local" and "TX remote"; the 11 types make 22 rows.
    for (const auto &row : rows) {
        QTest::addRow("%s local", row.type) << row.type << true << row.local;
        QTest::addRow("%s remote", row.type) << row.type << false << row.remote;
    }
}

void tst_PipeCodeGenerator::families()
{
    QFETCH(QString, type);
    QFETCH(bool, local);
    QFETCH(QString, families);

    // Placeholder names are enough, since the families depend only on type and side.
    const PipeCodeGenerator r = record("S", "C", type, local);
    QString found;
    // Listed in the legend's order, so appending the letter of each family present yields the
    // expected string directly. For example, a remote RX_ACK pipe has open, close and acknowledge
    // and builds "oca".
    const std::pair<char, bool> tests[] = {
        {'s', r.hasSendFunction()}, {'t', r.hasSetFunction()},  {'o', r.hasOpenFunction()},
        {'c', r.hasCloseFunction()}, {'r', r.hasReadFunction()}, {'a', r.hasAcknowledgeFunction()},
    };
    for (const auto &test : tests) {
        if (test.second)
            found += QLatin1Char(test.first);
    }
    QCOMPARE(found, families);
}

void tst_PipeCodeGenerator::values_data()
{
    QTest::addColumn<PipeCodeGenerator>("pipe");
    // The kind column holds valueKind() as an int. The rows give 0 for raw bytes and for
    // acknowledgements, 1 for a fixed size without a C type, 2 for a variable size and 3 for a
    // value with a C type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("sizeParameter");
    QTest::addColumn<QString>("valueType");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("documentation");
    QTest::addColumn<QString>("workerCall"); // the send worker's call, data and length

    const PipeCodeGenerator tx = record("S", "C", "TX", true);
    const QString value = " *  @param src the value to send";
    // Builds the size documentation line, whose maximum is the record's maxDataLength; sizeLine(8)
    // ends in "Maximum size is 8".
    const auto sizeLine = [](int n) {
        return QString(" *  @param size the number of bytes to send. Maximum size is %1").arg(n);
    };

    // One raw byte goes by value as uint8_t. The worker passes the variable's address and the
    // literal length 1, and no size parameter is needed.
    QTest::newRow("raw, one byte") << withValue(tx, 1) << 0 << false << "uint8_t " << "uint8_t src"
                                   << QStringList{value} << "(PIPE_S_C_TX, (void*)&s_c_tx, 1)";
    // The lambda runs at once to build a record whose formatIndex points at code 25 but with
    // usePresentationFormat switched off. The result equals the plain one-byte row, showing that
    // the index counts only while the flag is set.
    QTest::newRow("raw, one byte, whatever the format index") << [&] {
        PipeCodeGenerator r = withValue(tx, 1, 25);
        r.usePresentationFormat = false;
        return r;
    }() << 0 << false << "uint8_t " << "uint8_t src" << QStringList{value} << "(PIPE_S_C_TX, (void*)&s_c_tx, 1)";
    // A length of 0 is not the one-byte case. The value becomes a void pointer with a size
    // parameter, and the worker sends the buffer pointer with the stored size variable, yet the
    // documentation keeps the single-value line.
    QTest::newRow("raw, no length: one value, still a size")
        << withValue(tx, 0) << 0 << true << "void *" << "void *src, int size" << QStringList{value}
        << "(PIPE_S_C_TX, (void*)s_c_tx, s_c_tx_size)";
    // Above one byte and without a format, the value is a buffer: two documentation lines, the
    // second giving maxDataLength 8 as the maximum.
    QTest::newRow("raw, eight bytes") << withValue(tx, 8) << 0 << true << "void *" << "void *src, int size"
                                      << QStringList{" *  @param src source buffer to send data from", sizeLine(8)}
                                      << "(PIPE_S_C_TX, (void*)s_c_tx, s_c_tx_size)";
    // Kind 1: the format fixes the size, so there is no size parameter. The worker passes the
    // literal 6 from the format rather than a size variable, and the documentation names the
    // format and that byte count.
    QTest::newRow("uint48: fixed size without C type")
        << withValue(tx, 6, 9) << 1 << false << "void *" << "void *src"
        << QStringList{" *  @param src poiner to a buffer containg data to send.",
                       " *           Since the presentation format is unsigned 48-bit integer, ",
                       " *           the size is set to 6 byte(s)"}
        << "(PIPE_S_C_TX, (void*)s_c_tx, 6)";
    QTest::newRow("float32") << withValue(tx, 4, 20) << 1 << false << "void *" << "void *src"
                             << QStringList{" *  @param src poiner to a buffer containg data to send.",
                                            " *           Since the presentation format is IEEE-754 32-bit "
                                            "floating point, ",
                                            " *           the size is set to 4 byte(s)"}
                             << "(PIPE_S_C_TX, (void*)s_c_tx, 4)";
    // Kind 2: a variable-size format keeps the size parameter and the stored size. The
    // documentation adds the format's name between the buffer line and the size line with maximum
    // 20.
    QTest::newRow("utf8s: variable size") << withValue(tx, 20, 25) << 2 << true << "void *" << "void *src, int size"
                                          << QStringList{" *  @param src source buffer to send data from.",
                                                         " *             Presentation format: UTF-8 string",
                                                         sizeLine(20)}
                                          << "(PIPE_S_C_TX, (void*)s_c_tx, s_c_tx_size)";
    // Kind 3: the format maps to a C type, so the value goes by value and the worker sends sizeof
    // that type. valueType ends in a blank, which is why the expected call reads "sizeof(uint16_t
    // )".
    QTest::newRow("uint16: C type") << withValue(tx, 2, 6) << 3 << false << "uint16_t " << "uint16_t src"
                                    << QStringList{value} << "(PIPE_S_C_TX, (void*)&s_c_tx, sizeof(uint16_t ))";
    QTest::newRow("boolean") << withValue(tx, 1, 1) << 3 << false << "bool " << "bool src" << QStringList{value}
                             << "(PIPE_S_C_TX, (void*)&s_c_tx, sizeof(bool ))";
    QTest::newRow("sint32") << withValue(tx, 4, 16) << 3 << false << "int32_t " << "int32_t src"
                            << QStringList{value} << "(PIPE_S_C_TX, (void*)&s_c_tx, sizeof(int32_t ))";
    // An RX_ACK pipe passes an unsigned char with no size parameter whatever maxDataLength says,
    // while its documentation still shows the buffer and size lines for 8. The empty worker call
    // makes values() skip the send check.
    QTest::newRow("acknowledge: an error code, never a size")
        << withValue(record("S", "C", "RX_ACK", true), 8) << 0 << false << "unsigned char " << "unsigned char src"
        << QStringList{" *  @param src source buffer to send data from", sizeLine(8)} << QString();
}

void tst_PipeCodeGenerator::values()
{
    QFETCH(PipeCodeGenerator, pipe);
    QFETCH(int, kind);
    QFETCH(bool, sizeParameter);
    QFETCH(QString, valueType);
    QFETCH(QString, parameters);
    QFETCH(QStringList, documentation);
    QFETCH(QString, workerCall);

    QCOMPARE(pipe.valueKind(), kind);
    QCOMPARE(pipe.hasSizeParameter(), sizeParameter);
    QCOMPARE(pipe.valueType(), valueType);
    QCOMPARE(pipe.parameterList(), parameters);
    QCOMPARE(pipe.sendParameterDoc(), documentation);
    // Index 4 of sendImplementation is the return inside the availability check, as the full send
    // row in implementations_data shows. Only rows with a worker call are compared.
    if (!workerCall.isEmpty())
        QCOMPARE(pipe.sendImplementation().at(4), "    return(lib_wpi_send_data" + workerCall + ");");
}

void tst_PipeCodeGenerator::implementations_data()
{
    // Each row holds the generated lines and the exact lines expected, so a difference in any
    // line, trailing blanks included, fails the row.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    // A local TX pipe of 20 bytes with format 25, the variable-size kind in values_data, so the
    // send function takes a buffer and size. When is_freshest_sample is false, it first flushes a
    // pending send and queues the new value only if that cleared the flag, returning false
    // otherwise. When true, it overwrites any pending value and queues it.
    const PipeCodeGenerator send = withValue(record("Env", "Label", "TX", true), 20, 25);
    QTest::newRow("send, a buffer with its size") << send.sendImplementation() << QStringList{
        "static bool env_label_update_send(void)",
        "{",
        "  if (lib_wpi_is_pipe_available(PIPE_ENV_LABEL_TX))",
        "  {",
        "    return(lib_wpi_send_data(PIPE_ENV_LABEL_TX, (void*)env_label_tx, env_label_tx_size));",
        "  }",
        "  return(false);",
        "}",
        "",
        "bool services_send_env_label(void *src, int size, bool is_freshest_sample)",
        "{",
        "  if (false == is_freshest_sample)",
        "  {",
        "    if (true == is_env_label_send_requested)",
        "    {",
        "      services_update_pipes();",
        "    }",
        "    if (false == is_env_label_send_requested)",
        "    {",
        "      env_label_tx_size = size;",
        "      env_label_tx = src;",
        "      is_env_label_send_requested = true;",
        "      services_update_pipes();",
        "      return(true);",
        "    }",
        "    return(false);",
        "  }",
        "  else",
        "  {",
        "    env_label_tx_size = size;",
        "    env_label_tx = src;",
        "    is_env_label_send_requested = true;",
        "    services_update_pipes();",
        "    return(true);",
        "  }",
        "}",
    };

    // One raw byte: the set worker hands the variable's address and length 1 to
    // lib_wpi_set_local_data. The public function stores the value, raises the flag and returns
    // nothing.
    const PipeCodeGenerator set = withValue(record("Env", "Mode", "SET", true), 1);
    QTest::newRow("set, one byte") << set.setImplementation() << QStringList{
        "static bool env_mode_update_set(void)",
        "{",
        "  return(lib_wpi_set_local_data(PIPE_ENV_MODE_SET, (void*)&env_mode_set, 1));",
        "}",
        "",
        "void services_set_env_mode(uint8_t src)",
        "{",
        "  env_mode_set = src;",
        "  is_env_mode_set_requested = true;",
        "  services_update_pipes();",
        "}",
    };

    // A remote RX_REQ pipe carries no value. The public read function only raises the request
    // flag, and the worker asks for data only while the pipe is available.
    const PipeCodeGenerator read = record("Env", "Level", "RX_REQ", false);
    QTest::newRow("read") << read.readImplementation() << QStringList{
        "static bool env_level_request(void)",
        "{",
        "  if (lib_wpi_is_pipe_available(PIPE_ENV_LEVEL_RX_REQ))",
        "  {",
        "    return(lib_wpi_request_data(PIPE_ENV_LEVEL_RX_REQ));",
        "  }",
        "  return(false);",
        "}",
        "",
        "void services_read_env_level(void)",
        "{",
        "  is_env_level_request_requested = true;",
        "  services_update_pipes();",
        "}",
    };

    // One remote RX record serves both open and close. The open worker opens a closed pipe and
    // otherwise reports whether it is available. The trailing blanks after some statements are
    // part of the generated text and must match.
    const PipeCodeGenerator notified = record("Env", "Level", "RX", false);
    QTest::newRow("open") << notified.openImplementation() << QStringList{
        "static bool env_level_open(void)",
        "{",
        "  if (lib_wpi_is_pipe_closed(PIPE_ENV_LEVEL_RX))",
        "  {",
        "    return(lib_wpi_open_remote_pipe(PIPE_ENV_LEVEL_RX)); ",
        "  }",
        "  return(lib_wpi_is_pipe_available(PIPE_ENV_LEVEL_RX)); ",
        "}",
        "",
        "void services_open_rx_env_level(void)",
        "{",
        "  is_env_level_rx_open_requested = true;",
        "  services_update_pipes();",
        "}",
    };
    // Close mirrors open: it closes an available pipe and otherwise succeeds when the pipe is no
    // longer available.
    QTest::newRow("close") << notified.closeImplementation() << QStringList{
        "static bool env_level_close(void)",
        "{",
        "  if (lib_wpi_is_pipe_available(PIPE_ENV_LEVEL_RX))",
        "  {",
        "    return(lib_wpi_close_remote_pipe(PIPE_ENV_LEVEL_RX)); ",
        "  }",
        "  return(!lib_wpi_is_pipe_available(PIPE_ENV_LEVEL_RX)); ",
        "}",
        "",
        "void services_close_rx_env_level(void)",
        "{",
        "  is_env_level_rx_close_requested = true;",
        "  services_update_pipes();",
        "}",
    };

    // A local RX_ACK pipe. While the pipe is available, the worker sends a nack carrying the
    // stored error code when that code is not 0x00, and a plain ack otherwise. The public function
    // raises the flag before storing the code.
    const PipeCodeGenerator acknowledged = record("Env", "Command", "RX_ACK", true);
    QTest::newRow("acknowledge") << acknowledged.acknowledgeImplementation() << QStringList{
        "static bool env_command_acknowledge(void)",
        "{",
        "  if (lib_wpi_is_pipe_available(PIPE_ENV_COMMAND_RX_ACK))",
        "  {",
        "    if (env_command_error_code != 0x00)",
        "    {",
        "      return(lib_wpi_send_nack(PIPE_ENV_COMMAND_RX_ACK, env_command_error_code));",
        "    }",
        "    else",
        "    {",
        "      return(lib_wpi_send_ack(PIPE_ENV_COMMAND_RX_ACK));",
        "    }",
        "  }",
        "  else",
        "  {",
        "      return(false);",
        "  }",
        "}",
        "",
        "void services_acknowledge_env_command(const unsigned char error_code)",
        "{",
        "  is_env_command_acknowledge_requested = true;",
        "  env_command_error_code = error_code;",
        "  services_update_pipes();",
        "}",
    };
}

void tst_PipeCodeGenerator::implementations()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);

    // QCOMPARE on two QStringLists reports the index of the first differing element.
    QCOMPARE(lines, expected);
}

// No GUI application object is made, since the generator works on strings alone; tst_pipes needs
// one for its font metrics.
QTEST_GUILESS_MAIN(tst_PipeCodeGenerator)
#include "tst_pipecodegenerator.moc"
