// Shared parts of the face tests: a face store on a registered sparse image with a disk
// manager (no threads: the tests drive packing and writing), and raw readers of the
// face file regions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DiskMgrTestUtil.h"
#include "FaceFrameBuilder.h"
#include "FaceStore/FaceInfoStore.h"
#include "FaceStore/FaceManager.h"
#include "FaceStore/FaceReadWrite.h"
#include "FaceStore/SearchFaceInfoTask.h"
#include "FileRW/RecordSectionType.h"
#include "HDDManager/HDDManager.h"

namespace facetest {

constexpr uint16_t kDisk = 7;

// A face frame checked as the input does, with the time ullTime (microseconds).
inline CFaceFrame MakeFrame(const std::vector<uint8_t>& bytes, uint64_t ullTime) {
    CFaceFrame f;
    f.bytes = bytes;
    EXPECT_EQ(kelvar::CheckFaceFrame(f.bytes.data(), uint32_t(f.bytes.size()), &f.faces), nullptr);
    f.SetTime(ullTime);
    return f;
}

class FaceStoreFixture : public ::testing::Test {
protected:
    explicit FaceStoreFixture(uint32_t dwSections = 2) : m_img(kDisk, dmtest::CapacityFor(dwSections)) {}
    void SetUp() override {
        m_store = std::make_unique<CFaceInfoStore>(&m_hdd);
        kelvar::CSectionTypes types = CRecordSectionType::Types();
        types.Set(kelvar::FileType::Face, m_store.get());
        m_hdd.SetSectionTypes(types);
        ASSERT_GT(m_hdd.AddHDD(kDisk), 0u);
    }
    void TearDown() override {
        m_store.reset();
        m_hdd.RemoveHDD(kDisk);
    }
    // Packs a frame and asserts it was taken; when the blocks run out, the queued ones
    // are written first, as the writer's thread does.
    void Pack(uint16_t usChlNo, const std::vector<uint8_t>& bytes, uint64_t ullTime) {
        const CFaceFrame f = MakeFrame(bytes, ullTime);
        if (m_store->InputStream(usChlNo, f)) return;
        m_store->WriteBlockToFile();
        ASSERT_TRUE(m_store->InputStream(usChlNo, f));
    }
    // A reader of section dwIndex of the image.
    std::unique_ptr<CFaceReadWrite> Open(uint32_t dwIndex, kelvar::_face_file_head_* pHead) {
        kelvar::SectionHandle section;
        auto rw = std::make_unique<CFaceReadWrite>();
        EXPECT_TRUE(m_hdd.OpenSection(kDisk, dwIndex, &section));
        EXPECT_TRUE(rw->Open(section));
        EXPECT_TRUE(rw->ReadHead(pHead));
        return rw;
    }
    // Runs a search through the task; the delivered faces (channel, face number, time).
    std::unique_ptr<CSearchFaceInfoTask> Search(std::vector<uint32_t> chls, uint32_t b, uint32_t e) {
        auto t = std::make_unique<CSearchFaceInfoTask>(m_store.get(), &m_hdd, chls.data(), int32_t(chls.size()), b, e,
                                                       0, nullptr, 0);
        if (!t->Start()) return nullptr;
        return t;
    }
    static std::vector<kelvar::_face_log_item_> AllItems(CSearchFaceInfoTask& t, std::vector<int32_t>* pBatches = nullptr) {
        std::vector<kelvar::_face_log_item_> out;
        void* p = nullptr;
        int32_t n;
        while ((n = t.GetNextLogInfo(&p)) > 0) {
            if (pBatches) pBatches->push_back(n);
            const auto* it = static_cast<const kelvar::_face_log_item_*>(p);
            out.insert(out.end(), it, it + n / int32_t(sizeof(kelvar::_face_log_item_)));
        }
        return out;
    }

    dmtest::TestImage m_img;
    CHDDManager m_hdd{CRecordSectionType::Types()};
    std::unique_ptr<CFaceInfoStore> m_store;
};

}  // namespace facetest
