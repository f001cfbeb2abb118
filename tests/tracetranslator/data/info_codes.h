#ifndef INFO_CODES_H
#define INFO_CODES_H

#define INFO_BOOT_DONE              0x00 // boot done
#define INFO_RADIO_ON               0x01 // radio switched on
#define INFO_RADIO_OFF              0x02 // radio switched off
#define INFO_ADV_STARTED            0x03 // advertising started
#define INFO_CONNECTED              0x04 // connected
#define INFO_DISCONNECTED           0x06 // disconnected
#define INFO_PIPE_OPENED            0x10 // pipe opened

#endif //INFO_CODES_H
