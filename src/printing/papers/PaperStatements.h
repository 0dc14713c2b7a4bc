#pragma once
#include <QString>

namespace ovra::printing {

// The statements the papers read a candidate with. Each takes the candidate's
// ID as the bound parameter :ID. They were written for the original engine and
// carry its meaning over: "a & b" treats null as empty (IFNULL on both sides),
// "a + b" gives null when either side is (||), IIf without an else gives null.
class PaperStatements {
public:
    static QString candidateHeader();   // 姓名, 提名渠道ID
    static QString coverCandidate(int channel); // title alias 技术职务 for channel 1, else 技术职称
    static QString coverSecrecy();      // 单位附件密级, 单位密级时限
    static QString selectionOpinion();  // 遴选部门意见
    static QString coverAcademicians(); // 院
    static QString personalCandidate();
    static QString currentParties();
    static QString contact();
    static QString workUnit();
    static QString education();
    static QString career();
    static QString partTimePosts();
    static QString awards();
    static QString patents();
    static QString publications();
    static QString achievements();
    static QString achievementsDocument();
    static QString unitReview();
    static QString academicianOpinions();
    static QString recommendation();
    static QString selectionVoters();
    static QString selectionVotes();
    static QString selectionMembers();
};

} // namespace ovra::printing
