/*
 * test_codes.h
 *
 * Trace codes of the QenB7 test firmware, as read by the trace translator.
 * Quillon Semiconductor. May be copied and changed freely together with
 * the firmware it describes.
 */

#ifndef TEST_CODES_H
#define TEST_CODES_H

#include "lib_traces.h"

/*
 * Code layout, three bytes per trace:
 *   first byte:  bits 7-6 trace type,
 *                bits 5-0 high 6 bits of the test identifier
 *   second byte: low 8 bits of the test identifier
 *   third byte:  test result
 */

/* Test results */
#define TEST_CODE_RES_DEFAULT_FAIL_CODE                       0x00    // test FAILED
#define TEST_CODE_RES_TEST_NOT_STARTED_CODE                   0x01    // test FAILED, not started
#define TEST_CODE_RES_NO_RESULT_SET_CODE                      0x02    // test inconclusive, no result set
#define TEST_CODE_RES_OK                                      0x03    // test SUCCESS
#define TEST_CODE_RES_TIME_OUT                                0x04    // test FAILED, time out
#define TEST_CODE_RES_ERR_ASSERT                              0x05    // test FAILED, an assert occured
#define TEST_CODE_RES_ERR_NO_ASSERT                           0x06    // test FAILED, an assert was expected but it did not happen
#define TEST_CODE_RES_EVT_RCD_INCORRECT                       0x07    // test FAILED, event received from the radio is not the one which was expected
#define TEST_CODE_RES_INVALID_SIZE                            0x08    // test FAILED, the received message's size is not correct
#define TEST_CODE_RES_INVALID_DATA_RCVD                       0x09    // test FAILED, the received message's content is not correct
#define TEST_CODE_RES_UNEXPECTED_EVENT                        0x0A    // test FAILED, an event was received while none were expected

/* Test identifiers */
#define TEST_CODE_TESTS_FINISHED                              0x0000  // tests_finished
#define TEST_CODE_TEST_HAL_WPI_TL_WAIT_DEVICE_STARTED         0x0001  // test_hal_wpi_tl wait for device started event
#define TEST_CODE_TEST_HAL_WPI_TL_SET_IN_TEST_MODE            0x0002  // test_hal_wpi_tl test set radio in test mode, loop_back on
#define TEST_CODE_TEST_HAL_WPI_TL_ONE_LOOP_BACK_MSG           0x0003  // test_hal_wpi_tl test sending/receiving of one message of 1 byte in loop_back mode
#define TEST_CODE_TEST_HAL_WPI_TL_SETUP_VERSION_ADV_INTERVAL  0x0004  // test_hal_wpi_tl test set device in setup mode, get device version and set interval for general advertising
#define TEST_CODE_TEST_TEST_HAL_WPI_TL_SEVERAL_LOOP_BACK_MSG  0x0005  // test_hal_wpi_tl test sending/receiving of several messages of differents sizes in loop_back mode
#define TEST_CODE_TEST_TEST_HAL_WPI_TL_DUPLEX                 0x0006  // test_hal_wpi_tl test sending duplex communication
#define TEST_CODE_TEST_HAL_WPI_TL_DUPLEX_1MSG                 0x0007  // test_hal_wpi_tl test sending duplex communication with only one msg
#define TEST_CODE_TEST_HAL_WPI_TL_ONE_MSG_OVF                 0x0008  // test_hal_wpi_tl test sending a message with length too long

#endif //TEST_CODES_H

/**
 * Each test reports one trace when it ends: its identifier and its result.
 * TEST_CODE_TESTS_FINISHED is sent once after the last test.
 */


