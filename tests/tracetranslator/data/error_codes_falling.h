#ifndef ERROR_CODES_H
#define ERROR_CODES_H

/* the value on line 7 is lower than the one on line 5 */
#define ERROR_CRC                   0x20 // CRC mismatch
#define ERROR_TIMEOUT               0x21 // host timeout
#define ERROR_BUFFER_FULL           0x10 // transmit buffer full
#define ERROR_LATE                  0x30 // never read

#endif //ERROR_CODES_H
