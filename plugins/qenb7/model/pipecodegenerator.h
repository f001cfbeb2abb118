#pragma once

#include <QString>

// One pipe as the generators of the C files see it: the names, type, size,
// value format, side and number of the pipe, filled by Pipe::codeFragment.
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
};
