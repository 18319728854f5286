#include "engine/ChaosWall.h"

std::vector<std::vector<std::weak_ptr<ChaosWall>>> ChaosWall::chaosWalls;

void ChaosWall::init(int width, int height) {
    chaosWalls.assign(
        static_cast<size_t>(std::max(0, height)),
        std::vector<std::weak_ptr<ChaosWall>>(static_cast<size_t>(std::max(0, width))));
}

ChaosWall::ChaosWall(int mapX, int mapY, bool invading)
    : ColliderEntity(nullptr, false), invading(invading) {
    this->mapX = mapX;
    this->mapY = mapY;
    free = invading;
}
