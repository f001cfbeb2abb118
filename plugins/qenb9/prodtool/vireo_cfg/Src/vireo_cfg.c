/* vireo_cfg <port> <file>: uploads a QenB9 configuration file over a serial
 * port. Exit code 0 when the device accepted every command, 1 otherwise. */
#include "vireo_cfg.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* The longest port name the tool takes. */
#define VIREO_CFG_PORT_MAX 127

static void usage(void)
{
    printf("QenB9 configuration utility\n");
    printf("\n");
    printf("Usage: vireo_cfg <port> <file>\n");
    printf("Where <port> is:\n");
    printf("%17s\"%s\" %s\n", "", "/dev/ttySx", "(built-in serial ports)");
    printf("%17s\"%s\" %s\n", "", "/dev/ttyUSBx", "(USB serial adapters)");
    printf("And <file> is the path to the file containing the configuration\n");
}

static int error_exit(const char *text)
{
    printf("ERROR: %s\n", text);
    return 1;
}

int main(int argc, char **argv)
{
    char port[VIREO_CFG_PORT_MAX + 1];
    size_t port_length;
    FILE *file;
    uint8_t *buffer;
    size_t count;
    int read_error;
    vireo_setup_status_t status;

    /* Lines reach a pipe in the order they are written. */
    setvbuf(stdout, NULL, _IOLBF, 0);

    if (argc != 3) {
        usage();
        return 1;
    }

    port_length = strlen(argv[1]);
    snprintf(port, sizeof(port), "%s", argv[1]);
    if (strlen(port) != port_length) {
        printf("ERROR: COM port conversion failed (%d : %d)\n", (int)strlen(port),
               (int)port_length);
        return 1;
    }

    printf("Opening: %s\n", argv[2]);
    file = fopen(argv[2], "rb");
    if (!file)
        return error_exit(strerror(errno));

    buffer = malloc(VIREO_CFG_MAX_SIZE);
    if (!buffer) {
        fclose(file);
        return error_exit("Not enough memory");
    }
    count = fread(buffer, 1, VIREO_CFG_MAX_SIZE, file);
    read_error = ferror(file) ? errno : 0;
    if (read_error) {
        perror("Error");
        /* perror may leave errno changed. */
        errno = read_error;
        perror("ERROR");
    }
    fclose(file);
    if (read_error) {
        free(buffer);
        return 1;
    }
    if (count == 0) {
        perror("Error");
        free(buffer);
        return error_exit("Invalid file");
    }
    /* A full buffer may not be the whole file. */
    if (count == VIREO_CFG_MAX_SIZE) {
        free(buffer);
        return error_exit("Not enough memory");
    }

    status = vireo_setup_qenb9_cfg_send(stdout, port, (uint16_t)count, buffer);
    free(buffer);
    return status == vireo_setup_status_success ? 0 : 1;
}
