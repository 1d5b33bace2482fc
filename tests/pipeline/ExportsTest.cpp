// Channel exports through the store manager: what the setters answer and which stream
// options they make the store ask of the host.
#include <gtest/gtest.h>

#include "Kelvar.h"
#include "PipelineTestUtil.h"

using pipetest::Calls;

namespace {
std::vector<Calls::Opt> WaitOpts(size_t n) {
    pipetest::WaitFor([&] {
        std::lock_guard<std::mutex> g(Calls::Get().mutex);
        return Calls::Get().opts.size() >= n;
    });
    plat::SleepMs(20);  // nothing more should come
    return Calls::Get().TakeOpts();
}
}  // namespace

TEST(ExportsTest, PreRecordAndAudioSettersAnswerAndDriveTheStreams) {
    Calls::Get().Clear();
    ASSERT_EQ(KELVAR_Initial(), 0);
    ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&Calls::OnOpt), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
    ASSERT_EQ(KELVAR_AddChl(7, &ci), 0);
    EXPECT_EQ(KELVAR_AddChl(7, &ci), -1);
    EXPECT_EQ(KELVAR_AddChl(0xFFFF, &ci), -1);
    EXPECT_EQ(KELVAR_AddChl(8, nullptr), -1);

    uint32_t st = 5, types = 5;
    EXPECT_EQ(KELVAR_GetChlRecordStatus(7, &st, &types), 0);
    EXPECT_EQ(st, 0u);
    EXPECT_EQ(types, 0u);
    st = types = 5;
    EXPECT_EQ(KELVAR_GetChlRecordStatus(8, &st, &types), -1);
    EXPECT_EQ(st, 5u) << "outputs untouched";

    EXPECT_EQ(KELVAR_SetChlRecordPreRecordTime(7, 5), 0);  // on: streams open
    EXPECT_EQ(WaitOpts(2), (std::vector<Calls::Opt>{{1, 7, 0}, {1, 7, 1}}));
    EXPECT_EQ(KELVAR_SetChlRecordPreRecordTime(7, 10), 0);  // still on: no task
    EXPECT_EQ(KELVAR_SetChlRecordPreRecordTime(7, 10), -1);
    EXPECT_EQ(KELVAR_SetChlRecordAudio(7, 1), 0);
    EXPECT_EQ(KELVAR_SetChlRecordAudio(7, 1), -1);
    EXPECT_EQ(WaitOpts(2), (std::vector<Calls::Opt>{{4, 7, 0}, {4, 7, 1}}));
    EXPECT_EQ(KELVAR_SetChlRecordPreRecordTime(7, 0), 0);  // off: streams close
    EXPECT_EQ(WaitOpts(2), (std::vector<Calls::Opt>{{10, 7, 0}, {10, 7, 1}}));

    EXPECT_EQ(KELVAR_RemoveChl(7), 0);
    EXPECT_EQ(KELVAR_RemoveChl(7), -1);
    EXPECT_EQ(KELVAR_StartEvent(7, 0x2), -1);
    KELVAR_Stop();
    KELVAR_Quit();
}
