#ifndef INFO_CODES_H
#define INFO_CODES_H
#define INFO_BOOT_DONE              0x00 // boot done
#define INFO_BROKEN                 -3 // a negative code
#define INFO_RADIO_ON               0x01 // never read
#endif //INFO_CODES_H
