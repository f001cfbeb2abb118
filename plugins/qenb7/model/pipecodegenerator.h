#pragma once

#include <QString>
#include <QStringList>

// One pipe as the generators of the C files see it: the names, type, size,
// value format, side and number of the pipe, filled by Pipe::codeFragment.
// Its methods turn these facts into the pipe's C identifiers, parameter
// types, documentation lines and, for services.c, function bodies. Plain
// ASCII built from the user's names: only blanks are replaced, every other
// character passes into the identifiers unchanged.
//
// A pipe gets up to six operation families, each with a pending-request
// flag, a worker that hands the request to the chip's host library and a
// public function that records it: send (TX, TX_ACK, TX_SIGN), set (local
// SET), open and close (remote RX, RX_ACK, RX_ACK_AUTO, RX_SIGN), read
// (remote RX_REQ) and acknowledge (RX_ACK on either side).
struct PipeCodeGenerator
{
    QString serviceName;
    QString characteristicName;
    QString instanceSuffix;   // empty, or the number of a same-named instance
    QString typeName;         // Pipe::typeName
    QString descriptorName;   // only for a profile descriptor's pipe
    QString descriptorSuffix; // only for a profile descriptor's pipe
    int maxDataLength = 0;    // of the characteristic, also for its descriptors' pipes
    bool usePresentationFormat = false;
    int formatIndex = 0;      // row of presentationFormatTypes
    bool isLocal = false;
    int number = 0;

    // A name as the identifiers carry it: lower case, blanks to
    // underscores. Names of one stem make the same identifiers.
    static QString nameStem(const QString &name);

    int pipeNumber() const { return number; }
    // "_<instance suffix>", then "_<descriptor name>" and "_<descriptor suffix>".
    QString nameSuffix() const;
    // "_ack" or "_req" by type, then nameSuffix.
    QString functionSuffix() const;
    // "<service> <characteristic>" in lower case, blanks to underscores.
    QString baseName() const;
    // "PIPE_<SERVICE>_<CHARACTERISTIC>_<TYPE><SUFFIX>" in upper case.
    QString pipeDefineName() const;

    QString sendFunctionName() const;
    QString setFunctionName() const;
    QString readFunctionName() const;
    QString acknowledgeFunctionName() const;
    QString openFunctionName() const;
    QString closeFunctionName() const;

    bool hasSendFunction() const;
    bool hasSetFunction() const;
    bool hasReadFunction() const;
    bool hasOpenFunction() const;
    bool hasCloseFunction() const;
    bool hasAcknowledgeFunction() const;

    // 0 raw bytes (no presentation format), 1 fixed size without a C type,
    // 2 variable size, 3 a C scalar.
    int valueKind() const;
    bool hasSizeParameter() const;
    // The value parameter's type, ending in a blank or "*".
    QString valueType() const;
    // Parameters of the send and set functions.
    QString parameterList() const;
    // Documentation lines of the value parameters.
    QStringList sendParameterDoc() const;

    QString sendRequestedFlag() const;
    QString setRequestedFlag() const;
    QString openRequestedFlag() const;
    QString closeRequestedFlag() const;
    QString readRequestedFlag() const;
    QString acknowledgeRequestedFlag() const;

    QString sendWorkerName() const;
    QString setWorkerName() const;
    QString openWorkerName() const;
    QString closeWorkerName() const;
    QString readWorkerName() const;
    QString acknowledgeWorkerName() const;

    // The variable holding the value to send or set, or the error code to
    // acknowledge with; and the one holding its size.
    QString valueVariableName() const;
    QString sizeVariableName() const;
    // The length argument of the send and set workers.
    QString sizeExpression() const;

    // The lines of services.c for one family: the static worker, an empty
    // line and the public function. Only for a family the pipe has.
    QStringList sendImplementation() const;
    QStringList setImplementation() const;
    QStringList openImplementation() const;
    QStringList closeImplementation() const;
    QStringList readImplementation() const;
    QStringList acknowledgeImplementation() const;

private:
    // The data argument of the send and set workers: "(void*)&%2" for a
    // scalar value, "(void*)%2" for a buffer.
    QString dataArgument() const;
};
