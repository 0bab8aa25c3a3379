/*
 * Adapts the catalogue's free functions for the selected and playing levels to the
 * StageLevelSource interface; catalogueLevels returns one function-local adapter, made on the
 * first call and kept until exit.
 */
#include "game/StageLevels.h"

#include "game/LevelCatalogue.h"

namespace {

class CatalogueLevels : public G2::StageLevelSource {
public:
    G2::MapStack* selectedLevel() const override { return ::selectedLevel(); }
    void setSelectedLevel(G2::MapStack* level) override { ::setSelectedLevel(level); }
    G2::MapStack* playingLevel() const override { return ::playingLevel(); }
    void setPlayingLevel(G2::MapStack* level) override { ::setPlayingLevel(level); }
};

} // namespace

G2::StageLevelSource& catalogueLevels()
{
    static CatalogueLevels levels;
    return levels;
}
