/*
 * vireo_setup: turns a QenB7 configuration into the chip's setup messages.
 *
 * A configuration is built by a fixed sequence of calls: vireo_setup_init
 * starts it (and forgets everything earlier), the GAP, security and hardware
 * calls set the device, the service calls describe the GATT database in the
 * order it is to appear, the advertising calls choose what the device
 * advertises, and vireo_setup_gen_cmds finally writes the setup messages (or
 * the lock messages) into the caller's buffer, or tells how much of the chip's
 * setup memory the configuration fills.
 *
 * Every function returns a status, VIREO_SETUP_STATUS_SUCCESS (0) on success.
 * A call that fails leaves the configuration as it was before the call
 * (vireo_setup_init excepted: it always starts afresh). The
 * library keeps one configuration per process and is not thread-safe. It uses
 * no clock and no random numbers: the same calls give the same bytes.
 *
 * UUIDs are passed in setup form: a 32-bit value whose upper 16 bits are the
 * 16-bit UUID value and whose lower 16 bits are the UUID type, 1 for the
 * Bluetooth base UUID and 2, 3, ... for the vendor-specific base UUIDs in the
 * order vireo_setup_assign_vs_uuids received them.
 *
 * Byte format of the messages
 * ---------------------------
 * A message is one length byte n followed by n bytes: an opcode and n - 1
 * bytes of payload. n is at most 31, so a message never takes more than
 * VIREO_SETUP_MAX_MESSAGE_LENGTH (32) bytes. A command buffer is a sequence
 * of messages without gaps. Numbers wider than a byte are big-endian.
 *
 *   opcode  message          payload
 *   0x01    HEADER           setup id (4), storage (1: 1 setup, 2 lock),
 *                            revision (1), format version (1, currently 1)
 *   0x02    DEVICE           security level (1), appearance (2), clock
 *                            source (1), clock accuracy (1), 16 MHz clock
 *                            source (1), DC/DC converter (1), device name
 *                            write length (1)
 *   0x03    DEVICE_NAME      name length (1), short name length (1);
 *                            the name's bytes follow in DATA messages
 *   0x04    SECURITY         authentication requirements (1), IO
 *                            capabilities (1), out of band (1), minimum key
 *                            size (1), maximum key size (1), bond timeout
 *                            (2), security request delay (1)
 *   0x05    ACTIVE_SIGNAL    mode (1), distance to tick (1)
 *   0x06    TX_POWER         initial power index (1), offset (1, signed)
 *   0x07    PPCP             minimum interval, maximum interval, slave
 *                            latency, supervision timeout (2 each)
 *   0x08    WHITELIST        disable (1)
 *   0x09    WINDOW_LIMIT     limit (1), dropped packet threshold (1), auto
 *                            off counter (1)
 *   0x0A    VENDOR_UUID      UUID type (1, 2 and up), the 16 base bytes as
 *                            passed in
 *   0x10    SERVICE          kind (1: 1 primary, 2 secondary), location (1:
 *                            1 local, 2 remote), UUID (4)
 *   0x11    INCLUDE          UUID (4) of the included service
 *   0x12    CHARACTERISTIC   UUID (4), maximum length (2), length type (1),
 *                            format (1), exponent (1, signed), unit (2), name
 *                            space (1), description (2), value length (2),
 *                            force open (1); the value follows in DATA
 *                            messages
 *   0x13    DESCRIPTOR       UUID (4), maximum length (2), length type (1),
 *                            value length (2), force open (1); the value
 *                            follows in DATA messages
 *   0x14    PIPE             pipe number (1), pipe type (2), UUID (4) of the
 *                            characteristic or descriptor it serves
 *   0x1F    DATA             offset (2) into the value of the message before,
 *                            then 1 to 28 bytes of it
 *   0x20    CUSTOM_AD_TYPE   custom type number (1: 1 or 2), AD type (1),
 *                            value length (1); the value follows in DATA
 *                            messages
 *   0x21    AD_SERVICES      list (1: 0 advertised, 1 solicited), position of
 *                            the first entry (1), then 1 to 7 UUIDs (4 each)
 *   0x22    AD_FIELDS        mode (1: 0 general, 1 bonded, 2 broadcast),
 *                            part (1: 0 advertising data, 1 scan response),
 *                            field mask (4), custom type mask (1)
 *   0x30    LOCK             setup stream length (2), its checksum (2)
 *   0x7F    END              checksum (2) of every byte before this message
 *
 * The checksum is CRC-16/CCITT (polynomial 0x1021, initial value 0xFFFF, no
 * reflection, no final exclusive or).
 *
 * The setup stream (storage 1) is: HEADER; DEVICE; DEVICE_NAME with its DATA
 * and, when assigned, the device name's PIPE; SECURITY; ACTIVE_SIGNAL;
 * TX_POWER; PPCP; WHITELIST; WINDOW_LIMIT; one VENDOR_UUID per base; the
 * SERVICE, INCLUDE, CHARACTERISTIC, DESCRIPTOR, PIPE and DATA messages in the
 * order of the calls that made them; CUSTOM_AD_TYPE with its DATA per custom
 * type; AD_SERVICES; the six AD_FIELDS messages (in the order of the
 * selection calls' arguments); END. Messages of settings that were never set
 * are left out; HEADER, DEVICE and END are always there.
 * The lock stream (storage 2) is HEADER, LOCK (the setup stream's length and
 * the checksum its END message carries) and END.
 *
 * Usage words
 * -----------
 * vireo_setup_gen_cmds with a usage array fills VIREO_SETUP_USAGE_WORDS
 * 16-bit words about the setup stream, whatever the storage argument:
 *
 *   w0   number of messages in the setup stream
 *   w1   number of pipes assigned
 *   w2   bytes of the setup stream (what a buffer must hold)
 *   w3   capacity of the chip's setup memory in bytes (never 0)
 *   w4   bytes of DEVICE, DEVICE_NAME, SECURITY, ACTIVE_SIGNAL, TX_POWER,
 *        PPCP and their DATA (GAP and hardware)
 *   w5   bytes of VENDOR_UUID, SERVICE and INCLUDE
 *   w6   bytes of CHARACTERISTIC and its DATA
 *   w7   bytes of DESCRIPTOR and its DATA
 *   w8   bytes of PIPE
 *   w9   bytes of the revision-D settings: WHITELIST, WINDOW_LIMIT,
 *        CUSTOM_AD_TYPE and its DATA
 *   w10  bytes of AD_SERVICES and AD_FIELDS
 *
 * Bytes count whole messages, length byte included; HEADER and END are in
 * w2 only. The setup stream may grow past the capacity (w3) up to
 * VIREO_SETUP_MAX_SETUP_LENGTH bytes; a call that would take it further
 * fails with VIREO_SETUP_STATUS_TOO_BIG.
 */
#ifndef VIREO_SETUP_H
#define VIREO_SETUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VIREO_SETUP_BUILDING) && defined(__GNUC__)
#define VIREO_SETUP_API __attribute__((visibility("default")))
#else
#define VIREO_SETUP_API
#endif

/* Statuses. */
#define VIREO_SETUP_STATUS_SUCCESS 0
#define VIREO_SETUP_STATUS_ORDER 1               /* before init, or nothing to add to yet */
#define VIREO_SETUP_STATUS_INVALID 2             /* an argument out of range or a null pointer */
#define VIREO_SETUP_STATUS_TOO_BIG 3             /* setup or an advertising packet too big */
#define VIREO_SETUP_STATUS_NO_ROOM 4             /* gen_cmds: the buffer is too small */
#define VIREO_SETUP_STATUS_PIPE_TYPE 5           /* pipe type not available on the revision */
#define VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED 6 /* gen_cmds: a secondary service nobody includes */
#define VIREO_SETUP_STATUS_AD_TYPE 7             /* invalid custom AD type */
#define VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE 8  /* pipe on a value longer than 20 bytes */
#define VIREO_SETUP_STATUS_REVISION 9            /* function or feature needs revision D */

/* Chip revisions. */
#define VIREO_SETUP_REVISION_B 1
#define VIREO_SETUP_REVISION_C 2
#define VIREO_SETUP_REVISION_D 3

/* Pipe types: one bit each. */
#define VIREO_SETUP_PIPE_TX_BROADCAST 0x0001
#define VIREO_SETUP_PIPE_TX 0x0002
#define VIREO_SETUP_PIPE_TX_ACK 0x0004
#define VIREO_SETUP_PIPE_RX 0x0008
#define VIREO_SETUP_PIPE_RX_ACK 0x0010
#define VIREO_SETUP_PIPE_TX_REQ 0x0020
#define VIREO_SETUP_PIPE_RX_REQ 0x0040
#define VIREO_SETUP_PIPE_SET 0x0080
#define VIREO_SETUP_PIPE_TX_SIGN 0x0100
#define VIREO_SETUP_PIPE_RX_SIGN 0x0200
#define VIREO_SETUP_PIPE_RX_ACK_AUTO 0x0400

/* Storage argument of vireo_setup_gen_cmds. */
#define VIREO_SETUP_STORAGE_SETUP 1
#define VIREO_SETUP_STORAGE_LOCK 2

/* Sizes and limits. */
#define VIREO_SETUP_MAX_MESSAGE_LENGTH 32   /* length byte included */
#define VIREO_SETUP_USAGE_WORDS 11          /* words of the usage array */
#define VIREO_SETUP_CAPACITY 2048           /* w3: the chip's setup memory */
#define VIREO_SETUP_MAX_SETUP_LENGTH 6144   /* hard limit of the setup stream */
#define VIREO_SETUP_MAX_VENDOR_UUIDS 8
#define VIREO_SETUP_MAX_DEVICE_NAME 248
#define VIREO_SETUP_MAX_VALUE_LENGTH 512    /* characteristic and descriptor values */
#define VIREO_SETUP_MAX_PIPE_VALUE_LENGTH 20
#define VIREO_SETUP_MAX_PIPE_NUMBER 254
#define VIREO_SETUP_MAX_AD_SERVICES 63      /* entries of each service UUID list */
#define VIREO_SETUP_MAX_CUSTOM_AD_TYPES 2
#define VIREO_SETUP_MAX_CUSTOM_AD_VALUE 29
#define VIREO_SETUP_MAX_AD_PACKET 31
#define VIREO_SETUP_NO_PREFERENCE 0xFFFF    /* PPCP value without a preference */

/*
 * Starts a new configuration and forgets everything before, also when the
 * arguments are refused (then every later call answers ORDER until an init
 * succeeds). revision: 1 B, 2 C, 3 D. hardware: clock source (0 to 3), clock
 * accuracy (0 to 7), 16 MHz clock source (0 or 1), DC/DC converter (0 or 1).
 * name_write_length: up to VIREO_SETUP_MAX_DEVICE_NAME.
 */
VIREO_SETUP_API int vireo_setup_init(uint8_t revision, uint8_t security_level, uint16_t appearance,
                                     const int hardware[4], uint8_t name_write_length);

/*
 * Assigns a pipe to a characteristic the library itself serves; the only one
 * is the device name (UUID 0x2A000001). Revision D only (else PIPE_TYPE), at
 * most once. The number comes from the same counter as vireo_setup_assign_pipe;
 * *pipe_number is not read.
 */
VIREO_SETUP_API int vireo_setup_assign_pipe_ex(uint32_t uuid, uint16_t pipe_type, uint8_t *pipe_number);

/* 1 disables the whitelist, 0 keeps it. Revision D only (else REVISION). */
VIREO_SETUP_API int vireo_setup_gap_set_whitelist_disable(uint8_t disable);

/*
 * The device name: length bytes of UTF-8 (up to VIREO_SETUP_MAX_DEVICE_NAME),
 * of which the first short_length form the shortened name.
 */
VIREO_SETUP_API int vireo_setup_gap_set_device_name(uint8_t length, uint8_t short_length,
                                                    const uint8_t *name);

/*
 * Pairing parameters. io_caps 0 to 4, oob 0 or 1, key sizes 7 to 16 with the
 * minimum not above the maximum.
 */
VIREO_SETUP_API int vireo_setup_sec_set_params(uint8_t auth_req, uint8_t io_caps, uint8_t oob,
                                               uint8_t min_key_size, uint8_t max_key_size,
                                               uint16_t bond_timeout, uint8_t request_delay);

/* Dynamic window limiting; 255 everywhere turns it off. Revision D only. */
VIREO_SETUP_API int vireo_setup_hw_set_window_limit(uint8_t limit, uint8_t dropped_packet_threshold,
                                                    uint8_t auto_off_counter);

/* Active signal: mode 0 off, 1 active high, 2 active low; distance in 0.3125 ms. */
VIREO_SETUP_API int vireo_setup_hw_set_active_signal(uint8_t mode, uint8_t distance_to_tick);

/* Initial TX power index 0 to 3 (-18, -12, -6, 0 dBm) and the advertised offset in dB. */
VIREO_SETUP_API int vireo_setup_hw_ad_set_tx_power(uint8_t initial_power_index, int8_t offset);

/*
 * Peripheral preferred connection parameters: minimum interval, maximum
 * interval, slave latency, supervision timeout. A minimum above the maximum
 * is refused (INVALID) unless one of them is VIREO_SETUP_NO_PREFERENCE.
 */
VIREO_SETUP_API int vireo_setup_gap_set_ppcp(const uint16_t ppcp[4]);

/*
 * The vendor-specific base UUIDs, count rows of 16 bytes; row i gives UUID
 * type i + 2. More than VIREO_SETUP_MAX_VENDOR_UUIDS: TOO_BIG. Not on
 * revision B (REVISION). A second call replaces the first; once a service is
 * added the table is fixed (ORDER).
 */
VIREO_SETUP_API int vireo_setup_assign_vs_uuids(uint8_t count, const uint8_t *table);

/* Adds a service: kind 1 primary, 2 secondary; location 1 local, 2 remote. */
VIREO_SETUP_API int vireo_setup_add_service(uint8_t kind, uint32_t uuid, uint8_t location);

/*
 * The service added last includes the service with this UUID. Revision D only
 * (REVISION). Every secondary service must be named by an include before
 * vireo_setup_gen_cmds.
 */
VIREO_SETUP_API int vireo_setup_add_included_service(uint32_t uuid);

/*
 * Adds a characteristic to the service added last. length_type 1 fixed, 2
 * variable; format 0 (none) to 27; value_length bytes of initial value, not
 * more than max_length (up to VIREO_SETUP_MAX_VALUE_LENGTH); value may be
 * null when value_length is 0; force_open 0 or 1.
 */
VIREO_SETUP_API int vireo_setup_add_char_definition(uint32_t uuid, uint16_t max_length, uint8_t length_type,
                                                    uint8_t format, int8_t exponent, uint16_t unit,
                                                    uint8_t name_space, uint16_t description,
                                                    uint16_t value_length, const uint8_t *value,
                                                    uint8_t force_open);

/*
 * Assigns the next pipe to the characteristic or descriptor added last and
 * writes its number. Numbers count from 1 over this function and
 * vireo_setup_assign_pipe_ex together, up to VIREO_SETUP_MAX_PIPE_NUMBER
 * (then TOO_BIG); the library does not stop at any lower number.
 * *pipe_number is not read (callers preset 255). pipe_type is one
 * VIREO_SETUP_PIPE_* bit; TX_BROADCAST and RX_ACK_AUTO need revision D
 * (PIPE_TYPE); a value longer than 20 bytes takes no pipe (PIPE_ON_LONG_VALUE).
 */
VIREO_SETUP_API int vireo_setup_assign_pipe(uint16_t pipe_type, uint8_t *pipe_number);

/*
 * Adds a descriptor to the characteristic added last: length bytes of data,
 * not more than max_length (up to VIREO_SETUP_MAX_VALUE_LENGTH); length_type
 * 1 or 2; force_open 0 or 1.
 */
VIREO_SETUP_API int vireo_setup_add_char_descriptor(uint32_t uuid, uint16_t max_length, uint8_t length_type,
                                                    uint16_t length, const uint8_t *data,
                                                    uint8_t force_open);

/*
 * Adds the next custom AD type (numbered 1, then 2). ad_type 0, and the types
 * the library fills itself (0x01 to 0x0A, 0x12, 0x14, 0x15, 0x16), are
 * refused with AD_TYPE; a value longer than VIREO_SETUP_MAX_CUSTOM_AD_VALUE
 * with TOO_BIG; a third type with INVALID. Revision D only (REVISION).
 */
VIREO_SETUP_API int vireo_setup_ad_add_custom_type(uint8_t ad_type, uint8_t length, const uint8_t *value);

/*
 * Which custom AD types each packet carries (bit n - 1 for type n), for
 * (bonded, advertising data), (bonded, scan response), (general, advertising
 * data), (general, scan response), (broadcast, advertising data),
 * (broadcast, scan response). A bit for a type not added: INVALID; a packet
 * over VIREO_SETUP_MAX_AD_PACKET bytes: TOO_BIG. Revision D only. The masks
 * are read, never written.
 */
VIREO_SETUP_API int vireo_setup_ad_select_custom_fields(uint8_t *bonded_ad, uint8_t *bonded_scan,
                                                        uint8_t *general_ad, uint8_t *general_scan,
                                                        uint8_t *broadcast_ad, uint8_t *broadcast_scan);

/*
 * The services whose UUIDs may be advertised (local) and solicited (remote);
 * entries of type 1 go into the 16-bit lists, the others into the 128-bit
 * lists. Up to VIREO_SETUP_MAX_AD_SERVICES entries each (else TOO_BIG).
 */
VIREO_SETUP_API int vireo_setup_ad_set_svcuuids(uint8_t local_count, const uint32_t *local,
                                                uint8_t remote_count, const uint32_t *remote);

/*
 * The AD fields of each packet, in the order of
 * vireo_setup_ad_select_custom_fields. Bits: 0 and 1 the complete and
 * incomplete 16-bit service list, 2 and 3 the same for 128-bit services, 4
 * complete local name, 5 shortened local name (wins over 4), 6 TX power
 * level, 8 slave connection interval range, 10 and 11 16-bit and 128-bit
 * service solicitation, 12 service data; other bits are not read. A packet's
 * bytes: 3 for the flags of an advertising data packet, 2 per AD structure
 * plus its data (a writable complete name reserves the name write length),
 * at least 2 bytes of service data, and each selected custom type. A packet
 * over VIREO_SETUP_MAX_AD_PACKET bytes: TOO_BIG. The masks are read, never
 * written.
 */
VIREO_SETUP_API int vireo_setup_ad_select_fields(uint32_t *bonded_ad, uint32_t *bonded_scan,
                                                 uint32_t *general_ad, uint32_t *general_scan,
                                                 uint32_t *broadcast_ad, uint32_t *broadcast_scan);

/*
 * Writes the setup stream (storage 1) or the lock stream (storage 2) of the
 * configuration, which opens with the HEADER message carrying setup_id.
 * *length holds the room of buffer on entry and the stream's length on
 * return. With a buffer whose room is too small: NO_ROOM, and neither
 * *length nor the buffer changes. Without a buffer nothing is written but
 * *length. With a usage array (VIREO_SETUP_USAGE_WORDS words) the usage
 * words are filled. A secondary service that no include names:
 * SECONDARY_NOT_INCLUDED. reserved must be 0.
 */
VIREO_SETUP_API int vireo_setup_gen_cmds(uint8_t storage, uint32_t setup_id, uint16_t *length,
                                         uint8_t *buffer, uint16_t *usage, uint8_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* VIREO_SETUP_H */
