#include "settings/messages/message_columns.h"

namespace velka {

// Portuguese (Portugal).
const MessageColumn portuguese_messages = {{
    "JOGAR",  // launch
    "INSTALAR",  // install
    "A VERIFICAR",  // checking
    "EM EXECUÇÃO",  // running
    "Opções",  // options
    "Fechar opções",  // close_options
    "LAUNCHER BETA",  // launcher_beta
    "Offline",  // offline
    "Microsoft",  // microsoft
    "Conta",  // account
    "Conta do launcher",  // launcher_account
    "nome de utilizador",  // username_hint
    "Iniciar sessão com a Microsoft",  // sign_in_with_microsoft
    "Mudar de conta",  // switch_account
    "Terminar sessão",  // sign_out
    "sessão iniciada",  // signed_in
    "sessão expirada",  // expired
    "a atualizar",  // refreshing
    "janela de início de sessão aberta",  // sign_in_window_open
    "conclua o início de sessão na janela da Microsoft",  // finish_sign_in_hint
    "O modo offline funciona em servidores piratas e no modo um jogador.",  // offline_hint
    "Abre a janela de início de sessão da Microsoft. A sessão mantém-se iniciada neste PC. No jogo, o botão Contas também permite mudar de conta.",  // microsoft_hint
    "Reutiliza a sessão do launcher oficial enquanto for válida.",  // launcher_account_hint
    "pronto   Java {}   {} MB",  // ready_java_memory
    "primeira execução: instala o Minecraft 26.2, o Fabric, os mods e o pacote Zaz Av Idez",  // first_run_hint
    "a verificar ficheiros",  // checking_files
    "Minecraft em execução, {}",  // minecraft_running_as
    "{} do Minecraft Launcher",  // launcher_account_name
    "{}: sessão expirada, abra o Minecraft Launcher uma vez",  // launcher_session_expired
    "nenhuma conta encontrada no Minecraft Launcher",  // no_launcher_account
    "Memória",  // memory
    "{} MB para o jogo",  // memory_for_game
    "Janela",  // window
    "Ecrã inteiro",  // fullscreen
    "Jogo",  // game
    "Pacote de recursos Zaz Av Idez",  // resource_pack_toggle
    "Suporte de shaders (Iris)",  // shaders_toggle
    "Manter o launcher aberto depois de iniciar o jogo",  // keep_open_toggle
    "Entrar num servidor ao iniciar (deixe em branco para o menu principal)",  // quick_join_label
    "Avançado",  // advanced
    "Argumentos JVM adicionais",  // extra_jvm_arguments
    "Caminho do Java (vazio = Java 25 incluído)",  // java_path_label
    "Verificar ficheiros",  // verify_files
    "Abrir pasta do jogo",  // open_game_folder
    "Abrir registos",  // open_logs
    "Abrir pasta de mods",  // open_mods_folder
    "Mods instalados",  // installed_mods
    "A INSTALAR",  // installing
    "Cancelar",  // cancel
    "Os ficheiros que já estão neste PC são copiados; o resto é transferido.",  // install_copy_hint
    "{} de {} ficheiros, {} escritos",  // install_progress
    "Idioma",  // language
    "Fonte do jogo",  // game_font
    "Fonte do launcher",  // launcher_font
    "Minecraft",  // minecraft_title
    "aplicado, também no jogo em execução",  // applied_in_running_game
    "jogo iniciado em {} ms como {}",  // game_started_as
    "jogo fechado após {}",  // game_closed_after
    "o jogo terminou com o código {}, veja Opções, Abrir registos",  // game_exited_with_code
    "o jogo já está em execução",  // game_already_running
    "O VELKA CLIENT JÁ ESTÁ ABERTO",  // already_open_title
    "Feche primeiro a outra janela do launcher e depois volte a abrir este.",  // already_open_hint
    "Fechar",  // close
    "pronto, {} escritos",  // ready_written
    "falha na instalação: {}",  // install_failed
    "janela de início de sessão da Microsoft aberta",  // sign_in_window_opened
    "a atualizar a sessão da Microsoft",  // refreshing_microsoft_session
    "Abrir início de sessão da Microsoft",  // open_microsoft_login
    "1.  Abra o início de sessão da Microsoft no navegador e inicie sessão.",  // login_step_1
    "2.  A página fica em branco. Copie o endereço completo da barra de endereço.",  // login_step_2
    "3.  Cole-o abaixo e prima Concluir.",  // login_step_3
    "CONCLUIR",  // finish
    "A INICIAR SESSÃO",  // signing_in
    "INÍCIO DE SESSÃO MICROSOFT",  // microsoft_sign_in
    "O jogo abre em janela e passa a ecrã inteiro quando surgir o menu principal.",  // fullscreen_hint
    "Registos",  // logs
    "Desempenho",  // performance
    "PARAR JOGO",  // stop_game
    "jogo parado",  // game_stopped
    "aplicado no jogo",  // applied_in_game
    "Launcher",  // launcher_section
    "Gráficos",  // video_section
    "Jogabilidade",  // gameplay_section
    "Som",  // sound_section
    "Mods",  // mods_section
    "Fechar o launcher quando o jogo fechar",  // close_on_game_exit
    "Entrar automaticamente no último servidor",  // auto_join_last
    "Abrir o monitor de registos quando o jogo falhar",  // open_logs_on_crash
    "Baixar a prioridade do processo ao carregar",  // priority_drop
    "Threads da CPU livres para o PC: {}",  // cpu_reserve
    "Animação de carregamento",  // loading_animation
    "Marca de água Tavrin",  // watermark
    "Coletor de lixo",  // garbage_collector
    "Tamanho do launcher: {}%",  // launcher_size
    "Alcance visual: {}",  // render_distance
    "Simulação: {}",  // simulation_distance
    "Limite de FPS: {}",  // max_fps
    "ilimitado",  // unlimited
    "VSync",  // vsync
    "Tamanho da interface: {}",  // gui_scale
    "auto",  // auto_value
    "FOV: {}",  // fov
    "Brilho: {}%",  // brightness
    "Partículas",  // particles
    "Todas",  // particles_all
    "Reduzidas",  // particles_decreased
    "Mínimas",  // particles_minimal
    "Nuvens",  // clouds
    "Não",  // clouds_off
    "Rápidas",  // clouds_fast
    "Elegantes",  // clouds_fancy
    "Transição de biomas: {}",  // biome_blend
    "Distância das entidades: {}%",  // entity_distance
    "Níveis de mipmap: {}",  // mipmap_levels
    "Sombras de entidades",  // entity_shadows
    "Vinheta",  // vignette
    "Balanço da visão",  // view_bobbing
    "Efeitos de distorção: {}%",  // distortion_effects
    "Efeitos visuais: {}%",  // fov_effects
    "Legendas",  // subtitles
    "Salto automático",  // auto_jump
    "Correr: Alternar",  // toggle_sprint
    "Agachar: Alternar",  // toggle_sneak
    "Entrada direta do rato",  // raw_mouse_input
    "Sensibilidade do rato: {}%",  // mouse_sensitivity
    "Volume geral: {}%",  // master_volume
    "Música: {}%",  // music
    "Opacidade do chat: {}%",  // chat_opacity
    "Ocultar clarões",  // hide_lightning_flashes
    "As alterações feitas aqui aplicam-se de imediato ao jogo em execução.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Seletor de contas no jogo",  // account_switcher
    "Importar contas de outros launchers",  // import_accounts
    "Copia as contas do seletor de contas do Minecraft Launcher ou do Modrinth, só quando premir este botão.",  // import_accounts_hint
    "O Velka Client já tem contas. Substituí-las pelas de {}? As atuais ficam guardadas como cópia de segurança.",  // import_would_replace
    "Substituir",  // replace
    "Contas importadas de {}.",  // import_done
    "Não foram encontradas contas noutros launchers.",  // import_nothing_found
    "Falha na importação: {}",  // import_failed
    "Feche primeiro o jogo.",  // close_game_first
    "Nvidium (só placas NVIDIA)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (menos carga em segundo plano)",  // dynamic_fps
    "Alterar um mod atualiza a pasta de mods antes do próximo arranque.",  // mods_change_hint
    "VERIFICAÇÃO DE DESEMPENHO",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Memória",  // perf_memory
    "Espaço livre em disco",  // free_disk
    "Sistema",  // system
    "Processo do jogo",  // game_process
    "Último arranque até ao menu principal",  // last_start_time
    "Carga da CPU",  // cpu_load
    "não está em execução",  // not_running
    "Pontuação",  // score
    "Dicas",  // tips
    "desconhecido",  // unknown
    "a medir",  // measuring
    "Excelente",  // excellent
    "Boa",  // good
    "Razoável",  // ok
    "Fraca",  // weak
    "A memória do jogo ultrapassa metade da RAM do PC. Reduza-a para {} MB.",  // tip_memory_above_half
    "Este PC tem RAM de sobra. Com 4096 MB para o jogo fica mais rápido.",  // tip_plenty_of_ram
    "O jogo fica com poucas threads da CPU. Defina as threads livres para o PC como {}.",  // tip_cpu_reserve
    "Um alcance visual de {} é elevado para este PC. 8 é um bom ponto de partida.",  // tip_render_distance
    "O VSync está ligado. Desligue-o para ter mais FPS.",  // tip_vsync
    "O limite de FPS está abaixo de 60. Aumente-o.",  // tip_max_fps
    "O Nvidium só funciona em placas NVIDIA. Desligue-o em Mods.",  // tip_nvidium
    "Os shaders estão ligados, mas este PC é fraco. Desligue-os.",  // tip_shaders
    "Menos de 2 GB livres na unidade do jogo.",  // tip_free_disk
    "Menos de 4 threads da CPU. Mantenha o alcance visual em 6 ou menos.",  // tip_few_threads
    "Está tudo adequado a este PC.",  // tip_all_fine
    "MONITOR DE REGISTOS",  // log_tracker
    "Servidores",  // servers
    "todas as sessões",  // all_sessions
    "menu / um jogador",  // menu_singleplayer
    "pesquisar: lag, kick, error, chat:, from:Nome, \"palavras exatas\", -não",  // log_search_hint
    "{} de {} linhas correspondentes",  // matching_lines
    "nada encontrado",  // nothing_found
    "Reanalisar",  // rescan
    "Copiar resultados",  // copy_results
    "copiado",  // copied
    "São mostradas as linhas que contêm todas as palavras. a|b significa a ou b. -palavra oculta as linhas que a contêm. Filtros: level:error, chat:, from:Nome, after:17:30, before:18:00.",  // log_search_help
    "{} sessões, {} linhas",  // sessions_and_lines
    "Ainda não há registos. Inicie o jogo uma vez.",  // no_logs_yet
    "O launcher identifica o servidor a que pertence cada parte de um registo.",  // log_tracker_hint
    "o jogo falhou (código de saída {}), registos abertos",  // game_crashed
    "DEFINIÇÕES",  // settings
    "Sair do Velka Client",  // quit
    "Pré-carregar o jogo ao abrir o launcher",  // preload_toggle
    "Auto: ligado com 8 GB de memória ou mais. Assim, JOGAR abre o jogo de imediato.",  // preload_hint
    "A CARREGAR",  // loading
    "a preparar",  // preparing
    "pronto",  // ready
    "ESC para cancelar",  // esc_to_cancel
}};

}  // namespace velka
