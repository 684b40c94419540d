// Gives a trimmed face back a larger extent: removes trims along given
// edges, replaces the face by its whole surface, re-trims it to given edges,
// or rebuilds it as a four-sided fill patch over the face's four sides. The
// way taken follows from the mode flags and from which edge lists are
// filled. Configured, executed once, and its result face read directly.
//
// Every failure answers false and leaves the result as it was; nothing is
// posted or printed. Edge-based untrimming and re-trimming go to the untrim
// implementation, which in this system hands back no face: those ways answer
// false and the caller keeps its face.
#pragma once

#include "framework/HevKrConfig.h"
#include "framework/HevKrOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <vector>

class HevKrTopUntrimOperatorImpl;
class HevKrTopObject;

class HevKrTopUntrimOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrTopUntrimOperator, HevKrOperator)

public:
    // The mode flags.
    enum : unsigned char {
        kUntrimAlongEdges = 1,  // untrim along edges even without untrim edges
        kRetrimToEdges = 2,     // re-trim to edges even without keep edges
        kWholeOrFill = 4,       // choose between whole surface and fill instead of edge-based untrimming
        kWholeVariant = 16,     // whole-surface variant: the surface cut to the trims' parameter box
    };

    HevKrTopUntrimOperator(HevKrConfig* config, bool alternative);
    ~HevKrTopUntrimOperator() override;
    HevKrTopUntrimOperator(const HevKrTopUntrimOperator&) = delete;
    HevKrTopUntrimOperator& operator=(const HevKrTopUntrimOperator&) = delete;

    void SetFace(HevKrTopFace* face);
    // The untrim edge list becomes exactly this edge, the sense list this sense.
    void SetUntrimEdge(HevKrTopEdge* edge, int sense);
    // Copies the untrim edges with one sense each (0 where the sense list is
    // shorter) and the keep edges.
    void SetEdges(const std::vector<HevKrRefPtr<HevKrTopEdge>>& untrimEdges, const std::vector<int>& senses,
                  const std::vector<HevKrRefPtr<HevKrTopEdge>>& keepEdges);

    // True when this run produced a result face. Refused (false) without a
    // face, for a face without area, and when an untrim or keep edge is
    // missing or does not lie on the face's surface.
    bool Execute() override;

    // The sides of the face for the fill: at most four side bodies, in side
    // order. Four edges are four sides; more edges are filed by the sides of
    // the surface domain, or split into four at the corners of their joined
    // loop, or else filed under the nearest side of the surface; fewer edges
    // give none.
    void FindFourSides(std::vector<HevKrRefPtr<HevKrTopObject>>& sides);

    const std::vector<HevKrRefPtr<HevKrTopEdge>>& GetUntrimEdges() const { return m_untrimEdges; }
    const std::vector<int>& GetSenses() const { return m_senses; }
    const std::vector<HevKrRefPtr<HevKrTopEdge>>& GetKeepEdges() const { return m_keepEdges; }

    // ---- assigned and read directly
    HevKrRefPtr<HevKrJournal> journal;
    unsigned char modeFlags = 0;
    HevKrRefPtr<HevKrTopFace> result;

private:
    bool UntrimAlongEdges(bool withKeep, bool variant);
    bool UntrimToWholeSurface(bool variant);
    bool RetrimToEdges();
    bool IsSurfaceFace();
    bool FillUntrim();
    bool EdgesLieOnFace();
    void EnsureImpl();

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopFace> m_face;
    bool m_alternative = false;
    std::vector<HevKrRefPtr<HevKrTopEdge>> m_untrimEdges;
    std::vector<int> m_senses;
    std::vector<HevKrRefPtr<HevKrTopEdge>> m_keepEdges;
    HevKrRefPtr<HevKrTopUntrimOperatorImpl> m_impl;
};

// A new operator (lists empty, flags 0, no result) in the holder; what the
// holder held is released.
void CreateTopUntrimOperator(HevKrRefPtr<HevKrTopUntrimOperator>& holder, HevKrConfig* config, bool alternative);
