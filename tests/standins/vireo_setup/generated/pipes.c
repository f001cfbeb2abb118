/*
 * An application driving the pipe functions that services.c implements and
 * services.h declares (code generation versions 0 and 2).
 */
#include "services.h"

void application_run(void)
{
  static char name[] = "My device";
  uint16_t interval[2] = {GAP_PPCP_MIN_CONN_INT, GAP_PPCP_MAX_CONN_INT};
  (void)services_send_heart_rate_heart_rate_measurement(72, false);
  (void)services_send_battery_battery_level_1(name, sizeof name - 1, true);
  services_set_gap_device_name(name, sizeof name - 1);
  services_set_heart_rate_body_sensor_location(interval[0] + GAP_PPCP_SLAVE_LATENCY + GAP_PPCP_CONN_TIMEOUT);
  services_acknowledge_heart_rate_heart_rate_control_point(0x80);
  services_open_rx_ack_current_time_current_time();
  services_read_current_time_current_time();
  services_close_rx_ack_auto_current_time_local_time_information();
  services_update_pipes();
}
