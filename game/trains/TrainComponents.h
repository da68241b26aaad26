#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the train components placeable in scene and prefab files: Train, its five states,
// CarLook, the main character (TrainMain), the black car (TrainBlack) and the pin of a
// waiting chain (WaitConnectActive). Called once at start-up, before any scene or prefab is read.
void RegisterTrainComponents(engine::ComponentRegistry& registry);

}  // namespace game
