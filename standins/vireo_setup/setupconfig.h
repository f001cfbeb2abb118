/*
 * The configuration that the vireo_setup calls build, and its encoding into
 * the setup and lock streams described in vireo_setup.h.
 */
#ifndef VIREO_SETUP_SETUPCONFIG_H
#define VIREO_SETUP_SETUPCONFIG_H

#include "vireo_setup.h"

#include <stdint.h>

/* Opcodes of the messages. */
enum {
    VS_OP_HEADER = 0x01,
    VS_OP_DEVICE = 0x02,
    VS_OP_DEVICE_NAME = 0x03,
    VS_OP_SECURITY = 0x04,
    VS_OP_ACTIVE_SIGNAL = 0x05,
    VS_OP_TX_POWER = 0x06,
    VS_OP_PPCP = 0x07,
    VS_OP_WHITELIST = 0x08,
    VS_OP_WINDOW_LIMIT = 0x09,
    VS_OP_VENDOR_UUID = 0x0A,
    VS_OP_SERVICE = 0x10,
    VS_OP_INCLUDE = 0x11,
    VS_OP_CHARACTERISTIC = 0x12,
    VS_OP_DESCRIPTOR = 0x13,
    VS_OP_PIPE = 0x14,
    VS_OP_DATA = 0x1F,
    VS_OP_CUSTOM_AD_TYPE = 0x20,
    VS_OP_AD_SERVICES = 0x21,
    VS_OP_AD_FIELDS = 0x22,
    VS_OP_LOCK = 0x30,
    VS_OP_END = 0x7F
};

/* The usage word each message counts in; -1: framing, counted in w2 only. */
enum {
    VS_WORD_FRAMING = -1,
    VS_WORD_GAP = 4,
    VS_WORD_SERVICES = 5,
    VS_WORD_CHARACTERISTICS = 6,
    VS_WORD_DESCRIPTORS = 7,
    VS_WORD_PIPES = 8,
    VS_WORD_REVISION_D = 9,
    VS_WORD_ADVERTISING = 10
};

#define VS_FORMAT_VERSION 1
#define VS_DATA_CHUNK 28          /* value bytes per DATA message */
#define VS_AD_SERVICES_CHUNK 7    /* UUIDs per AD_SERVICES message */
#define VS_DEVICE_NAME_UUID 0x2A000001u
/* Each SERVICE message takes 8 bytes and each INCLUDE 6, so the hard limit
 * of the stream bounds how many there can be. */
#define VS_MAX_SERVICES (VIREO_SETUP_MAX_SETUP_LENGTH / 8)
#define VS_MAX_INCLUDES (VIREO_SETUP_MAX_SETUP_LENGTH / 6)
/* Packets in the order of the advertising selection calls' arguments. */
#define VS_PACKETS 6

struct vs_service {
    uint32_t uuid;
    uint8_t kind;
};

struct vs_custom_type {
    uint8_t ad_type;
    uint8_t length;
    uint8_t value[VIREO_SETUP_MAX_CUSTOM_AD_VALUE];
};

struct vs_config {
    int initialised;
    uint8_t revision;
    uint8_t security_level;
    uint16_t appearance;
    uint8_t hardware[4];
    uint8_t name_write_length;

    int has_name;
    uint8_t name_length;
    uint8_t short_length;
    uint8_t name[VIREO_SETUP_MAX_DEVICE_NAME];

    int has_name_pipe;
    uint8_t name_pipe_number;
    uint16_t name_pipe_type;

    int has_security;
    uint8_t auth_req, io_caps, oob, min_key_size, max_key_size, request_delay;
    uint16_t bond_timeout;

    int has_active_signal;
    uint8_t active_signal_mode, active_signal_distance;

    int has_tx_power;
    uint8_t tx_power_index;
    int8_t tx_power_offset;

    int has_ppcp;
    uint16_t ppcp[4];

    int has_whitelist;
    uint8_t whitelist_disable;

    int has_window_limit;
    uint8_t window_limit[3];

    uint8_t vendor_count;
    uint8_t vendor[VIREO_SETUP_MAX_VENDOR_UUIDS][16];

    /* The GATT database as encoded messages, in call order, with their
     * message count and bytes per usage word. */
    uint16_t gatt_length;
    uint16_t gatt_messages;
    uint16_t gatt_usage[VIREO_SETUP_USAGE_WORDS];
    uint8_t gatt[VIREO_SETUP_MAX_SETUP_LENGTH];

    /* Where the next characteristic, descriptor and pipe go. */
    int has_characteristic;
    int has_attribute;
    uint32_t attribute_uuid;
    uint16_t attribute_max_length;

    uint16_t service_count;
    struct vs_service services[VS_MAX_SERVICES];
    uint16_t include_count;
    uint32_t includes[VS_MAX_INCLUDES];
    uint8_t pipe_count;

    uint8_t custom_count;
    struct vs_custom_type custom[VIREO_SETUP_MAX_CUSTOM_AD_TYPES];

    int has_ad_services;
    uint8_t local_count, remote_count;
    uint32_t local[VIREO_SETUP_MAX_AD_SERVICES];
    uint32_t remote[VIREO_SETUP_MAX_AD_SERVICES];

    int has_custom_fields;
    uint8_t custom_fields[VS_PACKETS];
    int has_fields;
    uint32_t fields[VS_PACKETS];
};

/* Write a number big-endian at p; the position after it. */
uint8_t *vs_put16(uint8_t *p, uint16_t value);
uint8_t *vs_put32(uint8_t *p, uint32_t value);

/* Appends one GATT message (opcode and payload) and, when data is not null,
 * DATA messages carrying data_length bytes; all count in usage word `word`.
 * 0, or VIREO_SETUP_STATUS_TOO_BIG when the database has no room left. */
int vs_append_gatt(struct vs_config *config, int word, uint8_t opcode, const uint8_t *payload,
                   uint8_t payload_length, const uint8_t *data, uint16_t data_length);

/* Bytes the advertising packet `packet` (0 to 5, argument order) needs. */
int vs_packet_length(const struct vs_config *config, int packet);

/* Writes the setup stream into out (when not null) and returns its length;
 * fills usage (when not null) with the usage words and *checksum (when not
 * null) with the checksum its END message carries. */
uint32_t vs_encode_setup(const struct vs_config *config, uint32_t setup_id, uint8_t *out, uint16_t *usage,
                         uint16_t *checksum);

/* The same for the lock stream. */
uint32_t vs_encode_lock(const struct vs_config *config, uint32_t setup_id, uint8_t *out);

#endif /* VIREO_SETUP_SETUPCONFIG_H */
