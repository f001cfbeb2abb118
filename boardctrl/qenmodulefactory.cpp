/*
 * Turns a module id reported on a connector into a chip module object. newModule switches on the
 * connector kind, then asks each chip class's hasModuleId in a fixed order and constructs the
 * first class that matches, passing the board, connector and raw id. An id that no class claims
 * gets one of two shared objects made at static initialisation, and callers must not delete those.
 * The QenS family is tried through one helper on both the module/ISP and extension connectors.
 */
#include "qenmodulefactory.h"

#include "qenb2.h"
#include "qenb7.h"
#include "qenc4.h"
#include "qend8.h"
#include "qenextensionotpmodule.h"
#include "qenl3.h"
#include "qenl3otp.h"
#include "qenmodule.h"
#include "qens1.h"
#include "qens2.h"
#include "qens3.h"
#include "qenu3otp.h"
#include "qenu3p.h"
#include "qenw6.h"

// Built once at load time with no board and an unknown target. It is returned for every unmatched
// id on the module, ISP and dongle connectors and on any unrecognised connector.
QenModule *QenModuleFactory::QenModuleInstance =
    new QenModule(nullptr, QenM5Ctrl::FlashTargetUnknown, 0, nullptr);
// Extension counterpart, so an unknown id on the extension board still yields an object of the
// extension OTP type.
QenModule *QenModuleFactory::QenExtensionModuleInstance =
    new QenExtensionOTPModule(nullptr, QenM5Ctrl::FlashTargetUnknown, 0, nullptr);

namespace {

// The QenS chips, known on every connector but the dongle; nullptr for an
// id none of them knows there.
QenModule *newQenSModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar id)
{
    // Unlike the checks in newModule, each QenS test takes the connector. QenS2 answers only on
    // ISP, while QenS1 and QenS3 answer on the module, extension and ISP connectors.
    if (QenS2::hasModuleId(id, target))
        return new QenS2(board, target, id);
    if (QenS1::hasModuleId(id, target))
        return new QenS1(board, target, id);
    if (QenS3::hasModuleId(id, target))
        return new QenS3(board, target, id);
    return nullptr;
}

} // namespace

QenModule *QenModuleFactory::newModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar id)
{
    switch (target) {
    case QenM5Ctrl::FlashTargetModule:
    case QenM5Ctrl::FlashTargetISP:
        if (QenL3::hasModuleId(id))
            return new QenL3(board, target, id);
        if (QenU3p::hasModuleId(id))
            return new QenU3p(board, target, id);
        if (QenB2::hasModuleId(id))
            return new QenB2(board, target, id);
        if (QenB7::hasModuleId(id))
            return new QenB7(board, target, id);
        if (QenD8::hasModuleId(id))
            return new QenD8(board, target, id);
        if (QenW6::hasModuleId(id))
            return new QenW6(board, target, id);
        // First match wins. An id claimed both by a QenS class and by QenC4 is built as the QenS
        // class, and one claimed by an earlier class above is built as that class.
        if (QenModule *module = newQenSModule(board, target, id))
            return module;
        if (QenC4::hasModuleId(id))
            return new QenC4(board, target, id);
        return QenModuleInstance;
    case QenM5Ctrl::FlashTargetExtension:
        if (QenU3OTP::hasModuleId(id))
            return new QenU3OTP(board, target, id);
        if (QenL3OTP::hasModuleId(id))
            return new QenL3OTP(board, target, id);
        if (QenModule *module = newQenSModule(board, target, id))
            return module;
        return QenExtensionModuleInstance;
    case QenM5Ctrl::FlashTargetDongle:
        // Only ids of the QenU3+ SMA group pass here. PCB-group ids fall through to the shared
        // unknown module.
        if (QenU3p::hasDongleId(id))
            return new QenU3p(board, target, id);
        return QenModuleInstance;
    default:
        return QenModuleInstance;
    }
}
