#define TEST_CODE_RES_FAIL          0x00 // test FAILED
#define TEST_CODE_RES_OK            0x01 // test SUCCESS
#define TEST_CODE_TESTS_FINISHED    0x0000 // tests_finished
#define TEST_CODE_TEST_ONE          0x0001 // test one
#define TEST_CODE_TEST_ONE_AGAIN    0x0001 // test one again
