/*
 * What an application does with a generated setup header: it sends the
 * setup messages to the chip one by one and looks pipes up in the pipe type
 * mapping (either form). Compiled only for syntax, against the headers of
 * the vireo_setup stand-in.
 */
#include "services.h"
#include "lib_wpi.h"

static const wpi_setup_message_t setup_messages[NB_SETUP_MESSAGES] = SETUP_MESSAGES_CONTENT;

#ifdef SERVICES_PIPE_TYPE_MAPPING_CONTENT
static const struct
{
  wpi_pipe_store_t location;
  wpi_pipe_type_t pipe_type;
} pipe_mapping[NUMBER_OF_PIPES] = SERVICES_PIPE_TYPE_MAPPING_CONTENT;
#define PIPE_MAPPING pipe_mapping
#else
#define PIPE_MAPPING services_pipe_type_mapping
#endif

/* Every pipe type of the interface, also those no profile derives. */
static const wpi_pipe_type_t pipe_types[] = {
  WPI_TX_BROADCAST, WPI_TX, WPI_TX_ACK, WPI_RX, WPI_RX_ACK, WPI_TX_REQ,
  WPI_RX_REQ, WPI_SET, WPI_TX_SIGN, WPI_RX_SIGN, WPI_RX_ACK_AUTO
};

int application_setup_length(int message)
{
  return setup_messages[message].buffer[0] + 1;
}

int application_remote_pipes_of_type(wpi_pipe_type_t type)
{
  int pipe;
  int count = 0;
  for (pipe = 0; pipe < NUMBER_OF_PIPES; ++pipe)
  {
    if (PIPE_MAPPING[pipe].location == WPI_STORE_REMOTE && PIPE_MAPPING[pipe].pipe_type == type)
    {
      ++count;
    }
  }
  return count + (int)(sizeof pipe_types / sizeof pipe_types[0]);
}
