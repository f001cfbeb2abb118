#ifndef ERROR_CODES_H
#define ERROR_CODES_H

#define ERROR_NONE                  0x00 // no error
#define ERROR_CRC                   0x01 // CRC mismatch
#define ERROR_TIMEOUT               0x02 // host timeout
#define ERROR_BUFFER_FULL           0xFF // transmit buffer full

#endif //ERROR_CODES_H
