// Channel settings, schedule and event status, record status and stream control, with
// the fake clock in UTC. The record status manager runs its tasks on the test thread
// unless a test starts its thread.
#include <gtest/gtest.h>

#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "StoreManager/LogWriteManager.h"
#include "PipelineTestUtil.h"
#include "StoreManager/StatusNotifyManager.h"
#include "StoreManager/StoreMode/StatusWatch.h"

using pipetest::Calls;
using pipetest::Monday;

namespace {

// Member order matters: log, status and watch take pointers to members declared above them, which
// are therefore built first and destroyed last. The log gets no disk manager, so tests look at its
// queued requests instead of at written items.
struct Rig {
    CChlRecordInfo info;
    CLogWriteManager log{nullptr, &info};
    CStatusNotifyManager notify;
    CChlRecordStatusManager status{&notify, &info, nullptr};
    CStatusWatch watch{&info, &log, &status};

    Rig() {
        pipetest::UseUtc();
        // Calls is shared by the whole process, so what an earlier test left behind must go before
        // this rig records anything.
        Calls::Get().Clear();
        status.GetStreamManager().SetChlStreamOptCallBackFunc(&Calls::OnOpt);
        // Both file types have a section open on disk 1, so detail spans become requests.
        log.OpenWriteFileSection(1, 1, 10);
        log.OpenWriteFileSection(1, 2, 11);
        // The observers take part in CheckAll; the tests drive the passes themselves.
        watch.AddStatusObserver(&watch.GetScheduleStatus());
        watch.AddStatusObserver(&watch.GetEventStatus());
    }
    ~Rig() {
        StopWatch();
        plat::test::UseRealClock();
    }
    // Runs at most once, because a test may call it early to see recording end and the destructor
    // calls it again. It has to run while info, log and status still exist.
    void StopWatch() {
        if (stopped) return;
        stopped = true;
        watch.DelStatusObserver(&watch.GetScheduleStatus());
        watch.DelStatusObserver(&watch.GetEventStatus());
    }
    bool stopped = false;

    // A channel with one schedule per record type, each covering [start, end] on the
    // given weekdays.
    void AddChl(uint16_t chl, std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> types, std::vector<uint8_t> days,
                uint16_t pre = 0, uint32_t post = 0, bool audio = false) {
        std::vector<std::vector<_schedule_period_>> periods;
        std::vector<_record_schedule_> scheds;
        for (auto& t : types) {
            std::vector<_schedule_period_> p;
            for (uint8_t d : days) p.push_back({std::get<1>(t), std::get<2>(t), d, {}});
            periods.push_back(p);
        }
        // The schedules hold raw pointers into periods, so they are filled in a second loop, once
        // every period list is complete.
        for (size_t i = 0; i < types.size(); ++i)
            scheds.push_back({std::get<0>(types[i]), periods[i].data(), uint32_t(periods[i].size())});
        _chl_record_info_ ci{scheds.data(), uint32_t(scheds.size()), uint16_t(audio), pre, post};
        // A failed assertion returns from this helper here, so a refused channel is never watched.
        // The order also matters because the mask on the next line is read back from info.
        ASSERT_TRUE(info.AddChl(chl, ci));
        watch.AddChlWatch(chl, info.GetChlRecordTypeMask(chl));
    }
    // Detail requests queued so far, as (type, chl, record type, start, end).
    std::vector<std::tuple<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t>> DetailRequests() {
        std::vector<std::tuple<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t>> v;
        // Types 3 and 4 are the start and the end of a detail span; lower types are left out. An
        // end carries the start time of its span as well.
        for (const auto& r : log.PeekRequests())
            if (r.dwWriteLogType >= 3) v.emplace_back(r.dwWriteLogType, r.usChlNo, r.dwValue, r.dwStartTime, r.dwEndTime);
        // Flushing empties the queue, so the next call returns only requests made after this one.
        log.Flush();
        return v;
    }
    // Makes one pass for each second, so a countdown sees every second go by. Tests that jump with
    // SetFakeNow get a single pass for the whole jump.
    void Tick(uint32_t seconds = 1) {
        for (uint32_t i = 0; i < seconds; ++i) {
            plat::test::AdvanceFake(1);
            watch.CheckAll();
        }
    }
};

// Day 1 is Monday, so 0 is Sunday.
const std::vector<uint8_t> kAllDays{0, 1, 2, 3, 4, 5, 6};

}  // namespace

TEST(ChlRecordInfoTest, ScheduleEdgesAndFirstMatchingTypeOnly) {
    pipetest::UseUtc();
    CChlRecordInfo info;
    // 08:00:00 to 17:59:59 on Monday, in seconds of the day. Both ends belong to the period: 64799
    // is still in and 64800, which is 18:00:00, is out.
    _schedule_period_ mon{28800, 64799, 1, {}};
    _schedule_period_ always[7];
    for (uint8_t d = 0; d < 7; ++d) always[d] = {0, 86399, d, {}};
    // The order of the entries decides the result for combined bits. At 20:00 bits 3 meet type 1
    // first, which is off, so the all-day type 2 is not consulted; bits 2 alone skip type 1 and
    // are in schedule.
    _record_schedule_ s[2] = {{1, &mon, 1}, {2, always, 7}};
    _chl_record_info_ ci{s, 2, 0, 0, 0};
    ASSERT_TRUE(info.AddChl(3, ci));
    struct Case {
        uint32_t t;
        uint32_t bits;
        bool in;
    } cases[] = {
        {Monday(17, 59, 59), 1, true},  {Monday(18, 0, 0), 1, false},     {Monday(8, 0, 0), 1, true},
        {Monday(7, 59, 59), 1, false},  {pipetest::At(2024, 1, 2, 12, 0, 0), 1, false},
        {Monday(20, 0, 0), 3, false},  // type 1 is the first that matches and it is off
        {Monday(20, 0, 0), 2, true},
    };
    for (const Case& c : cases) {
        // IsChlInSchedule takes no time argument and goes by the current clock, so the clock is
        // set before each check.
        plat::test::SetFakeNow(c.t);
        EXPECT_EQ(info.IsChlInSchedule(3, c.bits), c.in) << plat::FormatTime(c.t) << " bits " << c.bits;
    }
    EXPECT_FALSE(info.IsChlInSchedule(4, 1));
    EXPECT_EQ(info.GetChlRecordTypeMask(3), 3u);
    // Adding it again keeps the old settings and is refused.
    _chl_record_info_ other{nullptr, 0, 1, 9, 9};
    EXPECT_FALSE(info.AddChl(3, other));
    // The refused settings ask for 9 seconds, so a 0 here shows that none of them leaked into the
    // channel.
    EXPECT_EQ(info.GetChlPreRecordTime(3), 0);
    // Event counts: two starts need two stops.
    EXPECT_EQ(info.StartEventRecord(3, 4), 1);
    EXPECT_EQ(info.StartEventRecord(3, 4), 2);
    EXPECT_EQ(info.StopEventRecord(3, 4), 1);
    EXPECT_EQ(info.StopEventRecord(3, 4), 0);
    // Both calls return the number of starts still open. A stop with nothing open returns -1,
    // which keeps it apart from the 0 of the stop that ends the last start.
    EXPECT_EQ(info.StopEventRecord(3, 4), -1);
    // No Rig cleans up in this test, so it gives the real clock back itself.
    plat::test::UseRealClock();
}

TEST(StatusWatchTest, ScheduleTurnsRecordingOnAndOffWithDetailSpans) {
    Rig rig;
    // One second before the period, so that the first Tick lands exactly on its first second.
    plat::test::SetFakeNow(Monday(7, 59, 59));
    rig.AddChl(1, {{1, 8 * 3600, 18 * 3600 - 1}}, kAllDays);
    EXPECT_EQ(rig.status.GetChlRecordStatus(1), 0u);
    rig.Tick();  // 08:00:00
    EXPECT_EQ(rig.status.GetChlRecordStatus(1), 1u);
    EXPECT_EQ(rig.DetailRequests(),
              (decltype(rig.DetailRequests()){{3, 1, 1, Monday(8, 0, 0), 0}}));
    // Skips to the last second of the period, 8 * 3600 to 18 * 3600 - 1, which must still record.
    plat::test::SetFakeNow(Monday(17, 59, 59));
    rig.watch.CheckAll();
    EXPECT_EQ(rig.status.GetChlRecordStatus(1), 1u);
    rig.Tick();  // 18:00:00
    EXPECT_EQ(rig.status.GetChlRecordStatus(1), 0u);
    // The end is dated 18:00:00, the first second outside the schedule, so the span covers
    // 17:59:59 completely.
    EXPECT_EQ(rig.DetailRequests(),
              (decltype(rig.DetailRequests()){{4, 1, 1, Monday(8, 0, 0), Monday(18, 0, 0)}}));

    // The stream control followed: opened for the schedule, closed after it.
    rig.status.RunQueuedTasks();
    // The status changed at once, but stream calls wait in the queue until the tasks run. Both the
    // opening (1) and the closing (10, which is 2 and 8) are still made, each for stream types 0
    // and 1, although recording is already over.
    EXPECT_EQ(Calls::Get().TakeOpts(), (std::vector<Calls::Opt>{{1, 1, 0}, {1, 1, 1}, {10, 1, 0}, {10, 1, 1}}));
}

TEST(StatusWatchTest, EventStartsTwiceStopsTwiceThenPostRecordCountsDown) {
    Rig rig;
    plat::test::SetFakeNow(Monday(12, 0, 0));
    rig.AddChl(2, {{0x2, 0, 86399}}, kAllDays, /*pre*/ 5, /*post*/ 10);
    EXPECT_EQ(rig.watch.StartEvent(2, 0x2), 0);
    // The span starts 5 seconds of pre-record before the event: 12:00:00 becomes 11:59:55.
    EXPECT_EQ(rig.DetailRequests(), (decltype(rig.DetailRequests()){{3, 2, 2, Monday(11, 59, 55), 0}}));
    // The second start is counted although it returns -1; 0 is returned only when the call changes
    // the state of the event. That is why the first stop below returns -1 too.
    EXPECT_EQ(rig.watch.StartEvent(2, 0x2), -1);
    EXPECT_EQ(rig.watch.StopEvent(2, 0x2), -1);  // one start is still counted
    EXPECT_EQ(rig.status.GetChlRecordStatus(2), 2u);
    EXPECT_EQ(rig.watch.StopEvent(2, 0x2), 0);
    // The clock is now at 12:00:09, one second before the 10 seconds of post-record run out.
    rig.Tick(9);
    EXPECT_EQ(rig.status.GetChlRecordStatus(2), 2u) << "post-record keeps recording";
    // A start during the countdown continues the recording without a new detail span.
    EXPECT_EQ(rig.watch.StartEvent(2, 0x2), 0);
    EXPECT_TRUE(rig.DetailRequests().empty());
    // This stop, still at 12:00:09, starts a full new countdown of 10 seconds instead of using up
    // the one second left. Recording therefore ends at 12:00:19, and the single end request keeps
    // the first start time, 11:59:55.
    EXPECT_EQ(rig.watch.StopEvent(2, 0x2), 0);
    rig.Tick(9);
    EXPECT_EQ(rig.status.GetChlRecordStatus(2), 2u);
    rig.Tick(1);
    EXPECT_EQ(rig.status.GetChlRecordStatus(2), 0u);
    EXPECT_EQ(rig.DetailRequests(),
              (decltype(rig.DetailRequests()){{4, 2, 2, Monday(11, 59, 55), Monday(12, 0, 19)}}));
    // Not watched: no schedule for 0x4.
    EXPECT_EQ(rig.watch.StartEvent(2, 0x4), -1);
    EXPECT_EQ(rig.watch.StartEvent(9, 0x2), -1) << "unknown channel";
}

TEST(StatusWatchTest, EventOutsideItsScheduleRecordsFromScheduleStartWithoutPreRecord) {
    Rig rig;
    plat::test::SetFakeNow(Monday(9, 59, 58));
    rig.AddChl(3, {{0x20, 10 * 3600, 11 * 3600}}, kAllDays, /*pre*/ 30, 0);
    // An event outside its schedule is accepted and remembered, but the channel does not record
    // until the schedule begins.
    EXPECT_EQ(rig.watch.StartEvent(3, 0x20), 0);
    EXPECT_EQ(rig.status.GetChlRecordStatus(3), 0u);
    rig.Tick(2);  // 10:00:00
    EXPECT_EQ(rig.status.GetChlRecordStatus(3), 0x20u);
    // Dating back the 30 seconds of pre-record would give 09:59:30, a time outside the schedule.
    EXPECT_EQ(rig.DetailRequests(), (decltype(rig.DetailRequests()){{3, 3, 0x20, Monday(10, 0, 0), 0}}));
    // Stopping the watch ends everything.
    rig.StopWatch();
    // The event was never stopped, so it is the removal of the observers that clears the status.
    EXPECT_EQ(rig.status.GetChlRecordStatus(3), 0u);
}

TEST(StreamControlTest, OptionCodesForRecordingAudioAndPreRecord) {
    Rig rig;
    plat::test::SetFakeNow(Monday(12, 0, 0));
    rig.AddChl(4, {{1, 0, 86399}}, kAllDays, 0, 0, /*audio*/ true);  // in schedule at once
    rig.status.RunQueuedTasks();
    // 5 is open (1) together with sound on (4), sent in one call for each stream type.
    EXPECT_EQ(Calls::Get().TakeOpts(), (std::vector<Calls::Opt>{{5, 4, 0}, {5, 4, 1}}));
    // Audio off and on again on the open streams.
    rig.info.SetChlRecordAudio(4, false);
    // Changing the setting makes no host call by itself; the queued task compares it with the
    // state of the open streams and sends 8 or 4 only on a difference.
    rig.status.QueueAudioTask(4);
    rig.status.RunQueuedTasks();
    rig.info.SetChlRecordAudio(4, true);
    rig.status.QueueAudioTask(4);
    rig.status.RunQueuedTasks();
    rig.status.QueueAudioTask(4);  // nothing changed: no call
    rig.status.RunQueuedTasks();
    EXPECT_EQ(Calls::Get().TakeOpts(), (std::vector<Calls::Opt>{{8, 4, 0}, {8, 4, 1}, {4, 4, 0}, {4, 4, 1}}));

    // A pre-recording channel keeps its streams open while idle.
    _chl_record_info_ pre{nullptr, 0, 0, 10, 0};
    // Added to info alone, without a schedule or a watch, so that pre-record is the only reason to
    // open the streams.
    ASSERT_TRUE(rig.info.AddChl(5, pre));
    rig.status.QueuePreRecordTask(5);
    rig.status.RunQueuedTasks();
    EXPECT_EQ(Calls::Get().TakeOpts(), (std::vector<Calls::Opt>{{1, 5, 0}, {1, 5, 1}}));
    EXPECT_TRUE(rig.status.GetStreamManager().IsStreamOpen(5));
    rig.status.SetChlRecordStatus(5, 0x2);
    rig.status.ClearChlRecordStatus(5, 0x2);
    rig.status.RunQueuedTasks();
    EXPECT_TRUE(Calls::Get().TakeOpts().empty()) << "status changes leave pre-record streams open";
    // With no pre-record time and no active record type, nothing needs the streams any more and
    // the task closes them.
    rig.info.SetChlRecordPreRecordTime(5, 0);
    rig.status.QueuePreRecordTask(5);
    rig.status.RunQueuedTasks();
    EXPECT_EQ(Calls::Get().TakeOpts(), (std::vector<Calls::Opt>{{10, 5, 0}, {10, 5, 1}}));
}

TEST(StatusNotifyTest, RecordStatusFlagsAndCallbackOnTheStatusThread) {
    Rig rig;
    rig.notify.SetChlRecordStatusCallBackFunc(&Calls::OnStatus);
    _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
    ASSERT_TRUE(rig.info.AddChl(6, ci));
    ASSERT_TRUE(rig.status.Start());
    // Start from values that cannot be the answer, so the zeros below must come from the call.
    uint32_t flags = 7, types = 7;
    ASSERT_TRUE(rig.notify.GetChlRecordStatus(6, &flags, &types));
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(types, 0u);

    rig.status.SetChlRecordStatus(6, 0x1);
    // TakeStatuses empties the list, so the report of the missing stream is used up here and the
    // indexes checked below start with the next one.
    ASSERT_TRUE(pipetest::WaitFor([&] { return !Calls::Get().TakeStatuses().empty(); }));
    rig.notify.GetChlRecordStatus(6, &flags, &types);
    EXPECT_EQ(flags, kStatusNoStream);
    EXPECT_EQ(types, 0x1u);

    rig.notify.UpdateChlRecordStatus(6, 1, true);  // first frame of the main stream
    rig.notify.GetChlRecordStatus(6, &flags, &types);
    EXPECT_EQ(flags, 0u);
    // The disk flag is set without a channel and shows up in the status of a recording channel.
    rig.notify.SetDiskStatus(kStatusNoDisk, true);
    rig.notify.GetChlRecordStatus(6, &flags, &types);
    EXPECT_EQ(flags, kStatusNoDisk);
    ASSERT_TRUE(pipetest::WaitFor([&] {
        std::lock_guard<std::mutex> g(Calls::Get().mutex);
        // Only looks at the size and leaves the list alone, because both entries are compared
        // afterwards.
        return Calls::Get().statuses.size() >= 2;
    }));
    {
        // The status thread may still append, so the lists are read under the lock. TakeStatuses
        // would lock the same non-recursive mutex again and must not be called in this block.
        std::lock_guard<std::mutex> g(Calls::Get().mutex);
        auto& c = Calls::Get();
        EXPECT_EQ(c.statuses[0], (Calls::Status{6, 0, 1}));
        EXPECT_EQ(c.statuses[1], (Calls::Status{6, kStatusNoDisk, 1}));
        for (uint64_t tid : c.statusThreads) EXPECT_NE(tid, plat::CurrentThreadId());
    }
    rig.status.ClearChlRecordStatus(6, 0x1);
    // The last report is checked without waiting, so Stop has to deliver what is still queued
    // before it returns.
    rig.status.Stop();
    rig.notify.GetChlRecordStatus(6, &flags, &types);
    // The disk flag was never taken back, yet the flags are 0: they are reported only while a
    // record type is active.
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(types, 0u);
    EXPECT_EQ(Calls::Get().TakeStatuses().back(), (Calls::Status{6, 0, 0}));
}
